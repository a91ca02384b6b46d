#pragma once
// A post profile as a resource ("PostProfiles/Default"), so scenes, the options screen and
// the filter picker name looks by path and share one loaded copy. The file is the plain
// profile JSON that PostProfileLoader reads; a missing file logs one warning and loads as
// none, a refused one logs one error naming the file and the field and loads as none.

#include <memory>
#include <string>

#include "platform/core/Resources.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class PostProfileAsset final : public Asset {
public:
    PostProfile profile;

    // A profile made in code (tests, tools), named for the logs.
    static std::shared_ptr<PostProfileAsset> Make(const PostProfile& profile,
                                                  std::string name = {});
};

// Lets Resources::Load<PostProfileAsset> read profile files. Idempotent.
void RegisterPostProfileLoader();

}  // namespace Engine
