/*
 * Converts post profiles between JSON text and the PostProfile struct. LoadResource builds a path,
 * LoadFile reads the file and Parse checks the text; a missing file or refused content comes back
 * as a status with a message. One table of float fields drives both Parse and ToJson, so the two
 * agree on keys.
 */
#include "platform/render/PostProfileLoader.h"

#include <fstream>
#include <sstream>

#include "platform/core/ContentJson.h"
#include "platform/core/Registry.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// Ties a JSON key to the struct member it fills and to the range accepted for it, both ends
// included. The member pointer lets one loop read or write the fields.
struct FloatField {
    const char* key;
    float PostProfile::*member;
    float lo, hi;
};

// A float field needs a row here to be read and written; without one, Parse refuses its key as
// unknown.
constexpr FloatField kFloatFields[] = {
    {"exposure", &PostProfile::exposure, -10, 10},
    {"contrast", &PostProfile::contrast, 0, 4},
    {"saturation", &PostProfile::saturation, 0, 4},
    {"vignette", &PostProfile::vignette, 0, 1},
    {"grain", &PostProfile::grain, 0, 1},
    {"chromaticAberration", &PostProfile::chromaticAberration, 0, 1},
    {"lensDistortion", &PostProfile::lensDistortion, -1, 1},
};

// Leaves the profile unset, so a refused text never yields a half-filled one.
PostProfileResult Invalid(std::string_view source, const std::string& what) {
    PostProfileResult r;
    r.status = PostProfileResult::Status::Invalid;
    r.message = "post profile " + std::string(source) + ": " + what;
    return r;
}

// A stream prints floats without trailing zeros, so -10 and 10 give "-10..10".
std::string Range(float lo, float hi) {
    std::ostringstream s;
    s << lo << ".." << hi;
    return s.str();
}

}  // namespace

PostProfileResult PostProfileLoader::LoadResource(const std::filesystem::path& resourcesRoot,
                                                  std::string_view resourceName) {
    // The extension is appended as text, so a dot inside a name survives: "Looks/v1.2" becomes
    // "Looks/v1.2.json".
    return LoadFile(resourcesRoot / (std::string(resourceName) + ".json"));
}

PostProfileResult PostProfileLoader::LoadFile(const std::filesystem::path& file,
                                              std::string_view sourceName) {
    std::ifstream in(file, std::ios::binary);
    // Missing covers a file that does not open; an empty file does open and goes on to Parse.
    if (!in) {
        PostProfileResult r;
        r.status = PostProfileResult::Status::Missing;
        r.message = "post profile " + file.string() + " not found";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // When no source name is given, the view points into a temporary path string, which lives
    // until this statement ends and so outlasts the call.
    PostProfileResult r = Parse(text.str(), sourceName.empty() ? file.string() : sourceName);
    // Parse does not know the file, so the fallback name is set here: "Sepia.json" without a name
    // becomes "Sepia".
    if (r.profile && r.profile->name.empty()) r.profile->name = file.stem().string();
    return r;
}

// Fills a default profile field by field and returns at the first bad one, dropping what was read
// so far. Keys not in the text keep their defaults, so an empty object loads as the default
// profile.
PostProfileResult PostProfileLoader::Parse(std::string_view jsonText, std::string_view sourceName) {
    Json doc;
    try {
        doc = ParseContent(jsonText, std::string(sourceName));
    } catch (const LoadError& e) {
        PostProfileResult r;
        r.status = PostProfileResult::Status::Invalid;
        r.message = std::string("post profile ") + e.what();  // the error names the source
        return r;
    }
    if (!doc.is_object()) return Invalid(sourceName, "expected an object");

    PostProfile profile;
    for (auto& [key, value] : doc.items()) {
        if (key == "name") {
            if (!value.is_string()) return Invalid(sourceName, "field \"name\" must be text");
            profile.name = value.get<std::string>();
            continue;
        }
        if (key == "colorFilter") {
            if (!value.is_array() || value.size() != 3)
                return Invalid(sourceName, "field \"colorFilter\" must be [r, g, b]");
            for (int i = 0; i < 3; ++i) {
                if (!value[i].is_number())
                    return Invalid(sourceName, "field \"colorFilter\" must hold numbers");
                double c = value[i].get<double>();
                // Written as a negated range test so that a NaN, which fails both comparisons,
                // would be refused too.
                if (!(c >= 0 && c <= 4))
                    return Invalid(sourceName, "field \"colorFilter\" out of range 0..4");
                profile.colorFilter[i] = static_cast<float>(c);
            }
            continue;
        }
        const FloatField* field = nullptr;
        for (const auto& f : kFloatFields)
            if (key == f.key) field = &f;
        if (!field) return Invalid(sourceName, "unknown field \"" + key + "\"");
        if (!value.is_number())
            return Invalid(sourceName, "field \"" + key + "\" must be a number");
        // Compared before narrowing: a double beyond a float's range does not convert.
        double v = value.get<double>();
        // For "contrast", 4 passes and 4.5 is refused with "out of range 0..4".
        if (!(v >= field->lo && v <= field->hi))
            return Invalid(sourceName,
                           "field \"" + key + "\" out of range " + Range(field->lo, field->hi));
        profile.*(field->member) = static_cast<float>(v);
    }

    PostProfileResult r;
    r.status = PostProfileResult::Status::Loaded;
    r.profile = profile;
    return r;
}

// Writes the float fields even when they equal the defaults, so the text does not depend on those
// defaults later. An empty name is left out, which lets LoadFile name the profile after its file.
std::string PostProfileLoader::ToJson(const PostProfile& profile) {
    Json doc = Json::object();
    if (!profile.name.empty()) doc["name"] = profile.name;
    for (const auto& f : kFloatFields) doc[f.key] = profile.*(f.member);
    doc["colorFilter"] = {profile.colorFilter.r, profile.colorFilter.g, profile.colorFilter.b};
    return doc.dump(2);
}

}  // namespace Engine
