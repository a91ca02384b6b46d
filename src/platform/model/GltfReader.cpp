// Turns a glTF binary file into a ModelAsset, through tinygltf. tinygltf parses the container
// and the JSON; everything it hands over is checked here before use (accessor ranges, index
// ranges, node cycles), since a broken file must fail with a message, never crash.

#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Registry.h"
#include "platform/model/ModelAsset.h"

namespace Engine {
namespace {

// glTF is right-handed; the game is left-handed with the same up and forward.
Vec3 Mirror(Vec3 v) {
    // Only X changes sign, so (1, 2, 3) becomes (-1, 2, 3). Positions, normals and translation
    // keys all go through here; scale never does, because a length along an axis is the same on
    // both sides of the mirror.
    return {-v.x, v.y, v.z};
}
// Mirroring X keeps a turn about X and reverses turns about Y and Z, so 90 degrees about Y becomes
// -90 degrees. The constructor takes w first. This must agree with the matrix version below, or
// joints and their inverse bind matrices would no longer fit together.
Quat Mirror(Quat q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}
Mat4 Mirror(const Mat4& m) {
    // The flip is its own inverse, so flipping on both sides gives Mirror(A * B) == Mirror(A) *
    // Mirror(B). A chain of mirrored node transforms therefore still ends where the mirrored whole
    // would.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    return flip * m * flip;
}

// Only what the file itself carries is read: a model never reaches out to other files.
bool NoFileExists(const std::string&, void*) {
    // These four callbacks stand in for tinygltf's file access. Saying that no file exists keeps
    // the loader from finding anything on disk.
    return false;
}
std::string SameFilePath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // The text is appended to tinygltf's error string, which ModelAsset::Read puts into the
    // LoadError it throws, so the user learns which file the model asked for.
    if (err)
        *err += "refers to the outside file '" + path + "'; everything must be inside the .glb";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written";
    return false;
}

// Called by tinygltf while it parses, so every picture is decoded before Reader starts. It leaves
// RGBA with 8 bits per channel, and ReadImages relies on that when it checks the byte count.
bool DecodePicture(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first, so that memcmp never reads beyond a picture shorter than the
    // signature.
    if (size < 8 || std::memcmp(bytes, png, 8) != 0) {
        if (err) *err += "picture '" + image->name + "' is not a PNG";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb_image for four channels whatever the PNG holds; `channels` only
    // receives the file's own count. A 2 by 2 picture therefore always gives 16 bytes.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
    if (!pixels) {
        if (err)
            *err += "picture '" + image->name + "' does not decode (" + stbi_failure_reason() + ")";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels are copied into the image before stb's buffer is freed. The casts to size_t come
    // before the multiplication, so a large picture is not measured in int.
    image->image.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// Copies one parsed tinygltf model into a ModelAsset, checking each reference on the way. It keeps
// references to its input, output and name, so all three must outlive it. It is meant for one Read
// call: the steps append to the output and to the lookup tables kept here, and each step leans on
// what earlier ones filled in. Any problem leaves through Fail as a LoadError, with the output
// half filled.
class Reader {
public:
    Reader(const tinygltf::Model& in, ModelAsset& out, const std::string& name)
        : in_(in), out_(out), name_(name) {}

    void Read() {
        // An extension listed as required changes how the file must be understood, so an unknown
        // one ends the load. Extensions that are merely used are let through without a word.
        for (const std::string& ext : in_.extensionsRequired)
            if (ext != "KHR_materials_unlit")
                Fail("needs the extension " + ext + ", which the game does not read");
        // The order matters. Materials check their picture numbers against the finished pictures,
        // skins need the node numbers from OrderNodes, meshes need the materials' double-sided
        // flags, and nodes compare finished meshes with finished skins. Animations need only the
        // node numbers.
        ReadImages();
        ReadMaterials();
        OrderNodes();
        ReadSkins();
        ReadMeshes();
        ReadNodes();
        ReadAnimations();
    }

private:
    // Being noreturn, it lets callers go on as if the tested condition held, with no return after
    // the call. The name in front tells the user which model is at fault.
    [[noreturn]] void Fail(const std::string& message) const {
        throw LoadError(name_ + ": " + message);
    }

    // Every index from the file should pass through here before it is used. tinygltf marks a
    // left-out reference with -1, which fails here too, so callers test optional references for
    // that first. Some callers ignore the result and want only the check.
    template <class T>
    const T& At(const std::vector<T>& list, int index, const char* what) const {
        if (index < 0 || size_t(index) >= list.size())
            Fail(std::string("refers to ") + what + " " + std::to_string(index) +
                 ", which the file does not have");
        return list[size_t(index)];
    }

    // ------------------------------------------------------------ accessors

    static int ComponentCount(int type) {
        switch (type) {
            case TINYGLTF_TYPE_SCALAR:
                return 1;
            case TINYGLTF_TYPE_VEC2:
                return 2;
            case TINYGLTF_TYPE_VEC3:
                return 3;
            case TINYGLTF_TYPE_VEC4:
                return 4;
            case TINYGLTF_TYPE_MAT4:
                return 16;
        }
        // Types not listed, such as 2x2 and 3x3 matrices, count as 0. No caller asks for 0
        // components, so Values turns them away with a message.
        return 0;
    }
    static int ComponentSize(int componentType) {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return 1;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return 2;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return 4;
        }
        // Values asks for the size only after the component type has passed the caller's list, and
        // those lists name only types handled above, so this 0 does not become an element size
        // there.
        return 0;
    }

    // The accessor's values as numbers, `components` per element; normalised integers read
    // as 0..1 (or -1..1), plain integers as they are. `types` lists the component types
    // allowed here.
    std::vector<double> Values(int index, int components, std::initializer_list<int> types,
                               const std::string& what) const {
        const tinygltf::Accessor& a = At(in_.accessors, index, "accessor");
        // A sparse accessor keeps replacements for some elements in a separate place. Reading the
        // plain data alone would give wrong values without any error.
        if (a.sparse.isSparse) Fail(what + " uses a sparse accessor, which the game does not read");
        if (ComponentCount(a.type) != components)
            Fail(what + " has " + std::to_string(ComponentCount(a.type)) +
                 " values per element, not " + std::to_string(components));
        if (std::find(types.begin(), types.end(), a.componentType) == types.end())
            Fail(what + " is stored in a number type the game does not read here");
        const tinygltf::BufferView& view = At(in_.bufferViews, a.bufferView, "buffer view");
        const tinygltf::Buffer& buffer = At(in_.buffers, view.buffer, "buffer");
        const size_t size = size_t(ComponentSize(a.componentType));
        const size_t element = size * size_t(components);
        // A stride of 0 means the elements are packed tightly. For three floats, size is 4 and
        // element is 12; if positions are interleaved with other attributes in 32-byte vertices,
        // the stride is 32 instead.
        const size_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element) Fail(what + " has elements closer than their size");
        const size_t start = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes
        // with stride 32 need 32 * 2 + 12 = 76. A count of 0 is handled apart, since count - 1
        // would wrap round.
        const size_t need = a.count == 0 ? 0 : stride * (a.count - 1) + element;
        // The tests run left to right, and each subtraction comes after the test that keeps it
        // from going below zero. The view must lie inside the buffer, and the accessor inside the
        // view, not merely inside the buffer.
        if (view.byteOffset > buffer.data.size() ||
            view.byteLength > buffer.data.size() - view.byteOffset ||
            a.byteOffset > view.byteLength || need > view.byteLength - a.byteOffset)
            Fail(what + " reaches past the end of its data");
        // A double holds every 32-bit integer exactly, so vertex indices survive the trip through
        // this common format unchanged.
        std::vector<double> values(a.count * size_t(components));
        const unsigned char* base = buffer.data.data() + start;
        for (size_t i = 0; i < a.count; ++i) {
            for (int c = 0; c < components; ++c) {
                const unsigned char* p = base + i * stride + size_t(c) * size;
                double v = 0;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        float f;
                        // The bytes are copied rather than read through a float pointer, because
                        // nothing here guarantees that p is aligned for the type. The integer
                        // cases below do the same.
                        std::memcpy(&f, p, 4);
                        v = f;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t u;
                        std::memcpy(&u, p, 4);
                        v = u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t u;
                        std::memcpy(&u, p, 2);
                        v = a.normalized ? u / 65535.0 : u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, p, 2);
                        // The signed range has one more step below zero than above: -32768 / 32767
                        // is slightly less than -1, so it is raised to -1. The byte case does the
                        // same for -128.
                        v = a.normalized ? std::max(s / 32767.0, -1.0) : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        v = a.normalized ? *p / 255.0 : *p;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE: {
                        int8_t s = static_cast<int8_t>(*p);
                        v = a.normalized ? std::max(s / 127.0, -1.0) : s;
                        break;
                    }
                }
                // Only float data can trip this. Stopping infinities and NaN here means that the
                // code using these values need not test for them again.
                if (!std::isfinite(v)) Fail(what + " holds a value that is not a number");
                values[i * size_t(components) + size_t(c)] = v;
            }
        }
        return values;
    }

    // Gives the count the accessor declares, without looking at its data; whether the data is
    // really that long is checked by Values.
    size_t Count(int index) const { return At(in_.accessors, index, "accessor").count; }

    // ------------------------------------------------------------ pictures and materials

    void ReadImages() {
        // Each picture is either appended or ends the load, so a picture keeps its file number in
        // out_.images and materials can use that number as it is.
        for (size_t i = 0; i < in_.images.size(); ++i) {
            const tinygltf::Image& src = in_.images[i];
            ModelImage image;
            image.name = src.name.empty() ? "picture" + std::to_string(i) : src.name;
            image.width = src.width;
            image.height = src.height;
            // A picture may sit in a buffer, with no URI, or inside the JSON as a data: URI. The
            // search starts at position 0 and can match only there, so it tests the prefix.
            if (!src.uri.empty() && src.uri.rfind("data:", 0) != 0)
                Fail("picture '" + image.name + "' refers to the outside file '" + src.uri +
                     "'; everything must be inside the .glb");
            // Signs are tested before the casts, since a negative size turned into size_t would be
            // huge. A 16 by 16 picture must have exactly 1024 bytes.
            if (src.width <= 0 || src.height <= 0 ||
                src.image.size() != size_t(src.width) * size_t(src.height) * 4)
                Fail("picture '" + image.name + "' has no pixels");
            image.rgba = src.image;
            out_.images.push_back(std::move(image));
        }
    }

    // glTF's filter and wrap codes are OpenGL's; a filter left out is ours to choose.
    static ModelSampler Sampler(const tinygltf::Sampler& src) {
        constexpr int kNearest = 9728, kNearestMipmapNearest = 9984, kLinearMipmapNearest = 9985,
                      kNearestMipmapLinear = 9986, kLinear = 9729, kClamp = 33071, kMirror = 33648;
        ModelSampler s;
        // A magnification filter that is missing or linear leaves this false; only the explicit
        // nearest code turns it on.
        s.nearestMagnified = src.magFilter == kNearest;
        // The minifying code holds two choices at once: how to sample inside a mip level
        // (nearestMinified) and how to pick between levels (nearestMipmap). Nearest inside but
        // linear between, for example, sets only the first. The two codes without mipmaps switch
        // the levels off, and the fields a case does not set keep ModelSampler's own defaults.
        switch (src.minFilter) {
            case kNearest:
                s.nearestMinified = true;
                s.mipmaps = false;
                break;
            case kLinear:
                s.mipmaps = false;
                break;
            case kNearestMipmapNearest:
                s.nearestMinified = true;
                s.nearestMipmap = true;
                break;
            case kLinearMipmapNearest:
                s.nearestMipmap = true;
                break;
            case kNearestMipmapLinear:
                s.nearestMinified = true;
                break;
            default:  // linear between linear mipmaps, or left out
                break;
        }
        // Any code other than clamp or mirror is taken as repeat, which is also what glTF assumes
        // when the wrap mode is left out.
        auto wrap = [](int code) {
            return code == kClamp    ? ModelSampler::Wrap::Clamp
                   : code == kMirror ? ModelSampler::Wrap::Mirror
                                     : ModelSampler::Wrap::Repeat;
        };
        s.wrapS = wrap(src.wrapS);
        s.wrapT = wrap(src.wrapT);
        return s;
    }

    void ReadMaterials() {
        for (size_t i = 0; i < in_.materials.size(); ++i) {
            const tinygltf::Material& src = in_.materials[i];
            ModelMaterial m;
            m.name = src.name.empty() ? "material" + std::to_string(i) : src.name;
            const std::string what = "material '" + m.name + "'";
            const auto& pbr = src.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4)
                m.baseColor = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                   pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
            // Factors beyond 0 to 1 are pulled into range rather than refused, so a base color of
            // (1.5, 0.5, -0.1, 1) becomes (1, 0.5, 0, 1). Emission and roughness are treated the
            // same way below.
            m.baseColor = glm::clamp(m.baseColor, Vec4(0), Vec4(1));
            if (pbr.baseColorTexture.index >= 0) {
                if (pbr.baseColorTexture.texCoord != 0)
                    Fail(what + " paints with a second UV set; the game reads only the first");
                const tinygltf::Texture& t =
                    At(in_.textures, pbr.baseColorTexture.index, "texture");
                if (t.source < 0)
                    Fail(what +
                         " has a texture with no picture (or one in a format the game does "
                         "not read)");
                // Called for its check alone. A texture number and a picture number are different
                // things: the material stores the picture behind the texture, and the sampler is
                // copied in.
                At(out_.images, t.source, "picture");
                m.image = t.source;
                if (t.sampler >= 0) m.sampler = Sampler(At(in_.samplers, t.sampler, "sampler"));
            }
            if (src.emissiveFactor.size() == 3)
                m.emissive = glm::clamp(
                    Vec3(src.emissiveFactor[0], src.emissiveFactor[1], src.emissiveFactor[2]),
                    Vec3(0), Vec3(1));
            m.roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
            m.unlit = src.extensions.count("KHR_materials_unlit") > 0;
            // Opaque, also when the mode is left out, needs no branch and keeps the material's
            // default for blend.
            if (src.alphaMode == "BLEND") {
                m.blend = true;
            } else if (src.alphaMode == "MASK") {
                Fail(what + " cuts out by alpha (MASK); use OPAQUE or BLEND");
            }
            // Kept beside out_.materials with the same numbering. The flag is not stored in the
            // material itself: ReadPrimitive uses it to add real back-facing triangles.
            doubleSided_.push_back(src.doubleSided);
            out_.materials.push_back(std::move(m));
        }
    }

    // ------------------------------------------------------------ nodes

    // Parents before children; node indices from here on are the model's, not the file's.
    void OrderNodes() {
        const size_t n = in_.nodes.size();
        // For each file node its parent, or -1. Filling this first gives every node at most one
        // parent, which is what lets the walk below come to an end.
        std::vector<int> parent(n, -1);
        for (size_t i = 0; i < n; ++i) {
            for (int c : in_.nodes[i].children) {
                At(in_.nodes, c, "node");
                // A parent already set also catches a child listed twice by the same node. The
                // second test catches a node that names itself.
                if (parent[size_t(c)] >= 0 || size_t(c) == i)
                    Fail("node " + std::to_string(c) + " has more than one parent");
                parent[size_t(c)] = static_cast<int>(i);
            }
        }
        std::vector<int> sceneRoots;
        if (!in_.scenes.empty()) {
            // Without a default scene the first one is used. A file with no scenes at all gets its
            // roots from the parentless nodes below.
            const int scene = in_.defaultScene >= 0 ? in_.defaultScene : 0;
            for (int r : At(in_.scenes, scene, "scene").nodes) {
                At(in_.nodes, r, "node");
                if (parent[size_t(r)] >= 0) Fail("a scene's root node has a parent");
                sceneRoots.push_back(r);
            }
        }
        // Nodes outside the scene (a skeleton exported beside it) still come along.
        for (size_t i = 0; i < n; ++i)
            if (parent[i] < 0 &&
                std::find(sceneRoots.begin(), sceneRoots.end(), int(i)) == sceneRoots.end())
                sceneRoots.push_back(static_cast<int>(i));
        remap_.assign(n, -1);
        std::vector<int> order;
        // All roots are numbered before any child, so the roots occupy the first places in the
        // model's node list.
        for (int r : sceneRoots) {
            remap_[size_t(r)] = static_cast<int>(order.size());
            order.push_back(r);
        }
        // Breadth first: the list grows while it is walked, so the size is read again on each turn
        // and entries are reached by index. If file node 1 has child 0 and node 0 has child 2, the
        // order is 1, 0, 2, and remap_ sends file node 0 to 1, node 1 to 0 and node 2 to 2.
        for (size_t at = 0; at < order.size(); ++at) {
            for (int c : in_.nodes[size_t(order[at])].children) {
                remap_[size_t(c)] = static_cast<int>(order.size());
                order.push_back(c);
            }
        }
        // Left over: nodes on a cycle, which no root reaches.
        if (order.size() != n) Fail("the node tree has a loop");
        order_ = std::move(order);
        // Since the roots were numbered first, their model indices are simply 0, 1, 2 and so on.
        for (size_t i = 0; i < sceneRoots.size(); ++i) out_.roots.push_back(static_cast<int>(i));
    }

    // Turns a file node number into a model one. It works only after OrderNodes has filled remap_;
    // skins, child lists and animation channels all go through it.
    int Node(int fileIndex) const {
        At(in_.nodes, fileIndex, "node");
        return remap_[size_t(fileIndex)];
    }

    void ReadNodes() {
        // Sized once at the start, because a parent writes its own index into children whose turn
        // has not come, and because `node` refers into this vector throughout the loop body.
        out_.nodes.resize(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) {
            const tinygltf::Node& src = in_.nodes[size_t(order_[i])];
            ModelNode& node = out_.nodes[i];
            const std::string what = "node '" + src.name + "'";
            // A matrix is split into position, rotation and scale. glTF stores it by columns, so
            // the fourth column is the position and the lengths of the first three are the scale:
            // columns (2,0,0), (0,3,0), (0,0,1) give (2, 3, 1).
            if (src.matrix.size() == 16) {
                Mat4 m = glm::make_mat4(src.matrix.data());
                node.position = Vec3(m[3]);
                node.scale =
                    Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
                // The scale is divided out on the next step, so a column of length 0 would leave
                // no direction from which to get a rotation.
                if (node.scale.x <= 0 || node.scale.y <= 0 || node.scale.z <= 0)
                    Fail(what + " has a matrix that flattens it");
                glm::mat3 r(Vec3(m[0]) / node.scale.x, Vec3(m[1]) / node.scale.y,
                            Vec3(m[2]) / node.scale.z);
                // Column lengths are never negative, so they cannot carry a reflection, and a
                // quaternion cannot either. Such a matrix would lose its mirroring unnoticed.
                if (glm::determinant(r) < 0) Fail(what + " has a mirroring matrix");
                node.rotation = glm::normalize(glm::quat_cast(r));
            } else {
                if (src.translation.size() == 3)
                    node.position =
                        Vec3(src.translation[0], src.translation[1], src.translation[2]);
                // The file stores x, y, z, w while Quat takes w first, hence index 3 in front.
                if (src.rotation.size() == 4)
                    node.rotation =
                        glm::normalize(Quat(float(src.rotation[3]), float(src.rotation[0]),
                                            float(src.rotation[1]), float(src.rotation[2])));
                if (src.scale.size() == 3)
                    node.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
            }
            node.position = Mirror(node.position);
            node.rotation = Mirror(node.rotation);
            // One test covers all ten numbers: an infinity or NaN in any of them makes the sum
            // infinite or NaN as well.
            if (!std::isfinite(node.position.x + node.position.y + node.position.z +
                               node.rotation.x + node.rotation.y + node.rotation.z +
                               node.rotation.w + node.scale.x + node.scale.y + node.scale.z))
                Fail(what + " has a placement that is not a number");
            // Both directions of the tree are written here. Children have higher indices than
            // their parent, and their own turn later does not touch the parent field.
            for (int c : src.children) {
                node.children.push_back(Node(c));
                out_.nodes[size_t(Node(c))].parent = static_cast<int>(i);
            }
            if (src.mesh >= 0) {
                At(out_.meshes, src.mesh, "mesh");
                // Mesh numbers stay as in the file, since ReadMeshes keeps the order; only nodes
                // are renumbered.
                node.mesh = src.mesh;
                const ModelMesh& mesh = out_.meshes[size_t(src.mesh)];
                if (mesh.skinned && src.skin < 0)
                    Fail(what + " shows the skinned mesh '" + mesh.name + "' without a skin");
                if (src.skin >= 0) {
                    if (!mesh.skinned)
                        Fail(what + " has a skin but its mesh '" + mesh.name +
                             "' has no joint weights");
                    const ModelSkin& skin = At(out_.skins, src.skin, "skin");
                    // A slot is a position in the skin's joint list, so the highest used slot must
                    // be below the list's size: slot 5 needs at least 6 joints. The check waits
                    // until here because only a node says which skin goes with which mesh, and one
                    // mesh may appear with several skins.
                    if (maxJointSlot_[size_t(src.mesh)] >= int(skin.joints.size()))
                        Fail("mesh '" + mesh.name + "' names joint slot " +
                             std::to_string(maxJointSlot_[size_t(src.mesh)]) + " but the skin of " +
                             what + " has " + std::to_string(skin.joints.size()) + " joints");
                    node.skin = src.skin;
                }
            }
        }
        NameNodes();
    }

    // Names that make a path: never empty, no '/', unique among siblings.
    void NameNodes() {
        // Handles one group of siblings, the roots being such a group too. Three nodes called Arm
        // become Arm, Arm_2 and Arm_3; the loop keeps counting if a suffixed name is itself taken
        // by an earlier sibling. Names need to differ only inside the group.
        auto fix = [&](const std::vector<int>& siblings) {
            std::set<std::string> taken;
            for (int s : siblings) {
                std::string name = out_.nodes[size_t(s)].name;
                std::replace(name.begin(), name.end(), '/', '_');
                if (name.empty()) name = "node" + std::to_string(s);
                std::string unique = name;
                for (int k = 2; taken.count(unique); ++k) unique = name + "_" + std::to_string(k);
                taken.insert(unique);
                out_.nodes[size_t(s)].name = unique;
            }
        };
        // The raw names are copied for all nodes first, since fix reads and rewrites them in
        // out_.nodes.
        for (size_t i = 0; i < out_.nodes.size(); ++i)
            out_.nodes[i].name = in_.nodes[size_t(order_[i])].name;
        fix(out_.roots);
        for (const ModelNode& n : out_.nodes) fix(n.children);
    }

    // ------------------------------------------------------------ skins

    void ReadSkins() {
        for (size_t i = 0; i < in_.skins.size(); ++i) {
            const tinygltf::Skin& src = in_.skins[i];
            ModelSkin skin;
            skin.name = src.name.empty() ? "skin" + std::to_string(i) : src.name;
            const std::string what = "skin '" + skin.name + "'";
            if (src.joints.empty()) Fail(what + " has no joints");
            if (src.joints.size() > size_t(ModelAsset::MaxJoints))
                Fail(what + " has " + std::to_string(src.joints.size()) + " joints; at most " +
                     std::to_string(ModelAsset::MaxJoints) + " are drawn");
            // The order of the joints must be kept: vertices name a joint by its place in this
            // list, not by its node number.
            for (int j : src.joints) skin.joints.push_back(Node(j));
            if (src.inverseBindMatrices >= 0) {
                // Checked before the matrices are read, so the loop below can take 16 numbers for
                // every joint; joint 2 starts at m[32].
                if (Count(src.inverseBindMatrices) != src.joints.size())
                    Fail(what + " has a different number of inverse bind matrices and joints");
                std::vector<double> m =
                    Values(src.inverseBindMatrices, 16, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                           what + "'s inverse bind matrices");
                for (size_t j = 0; j < src.joints.size(); ++j)
                    skin.inverseBind.push_back(Mirror(Mat4(glm::make_mat4(&m[j * 16]))));
            } else {
                // glTF says that missing inverse bind matrices are identity matrices. The mirror
                // of an identity is an identity, so no Mirror call is needed.
                skin.inverseBind.assign(src.joints.size(), Mat4(1.0f));
            }
            out_.skins.push_back(std::move(skin));
        }
    }

    // ------------------------------------------------------------ meshes

    void ReadMeshes() {
        maxJointSlot_.assign(in_.meshes.size(), -1);
        for (size_t i = 0; i < in_.meshes.size(); ++i) {
            const tinygltf::Mesh& src = in_.meshes[i];
            ModelMesh mesh;
            mesh.name = src.name.empty() ? "mesh" + std::to_string(i) : src.name;
            for (size_t p = 0; p < src.primitives.size(); ++p) {
                const std::string what = "mesh '" + mesh.name + "' part " + std::to_string(p);
                // The mesh's entry in maxJointSlot_ is passed by reference, so it ends up as the
                // highest slot over all its parts.
                ModelPrimitive prim = ReadPrimitive(src.primitives[p], what, maxJointSlot_[i]);
                // Joint bounds double as the sign of a skinned part. A part with joints always has
                // some, because it has at least one vertex and each vertex must have a positive
                // weight. The first part decides, and the others must agree.
                if (p == 0) mesh.skinned = !prim.jointBounds.empty();
                if (mesh.skinned != !prim.jointBounds.empty())
                    Fail("mesh '" + mesh.name + "' has parts with and without joint weights");
                mesh.primitives.push_back(std::move(prim));
            }
            if (mesh.primitives.empty()) Fail("mesh '" + mesh.name + "' has no parts");
            out_.meshes.push_back(std::move(mesh));
        }
    }

    // Builds one drawable part: positions and normals, then UVs and skin weights, then indices,
    // and last the back faces. The number of positions is the vertex count that every other
    // attribute must match. Skin weights come after positions because the joint bounds are
    // gathered from them, and back faces come last because they copy finished vertices and
    // triangles.
    ModelPrimitive ReadPrimitive(const tinygltf::Primitive& src, const std::string& what,
                                 int& maxSlot) {
        // tinygltf's -1 means that no mode was given, and glTF's default is triangles.
        if (src.mode != -1 && src.mode != TINYGLTF_MODE_TRIANGLES)
            Fail(what + " is not made of triangles");
        if (!src.targets.empty()) Fail(what + " has morph targets, which the game does not play");
        auto attribute = [&](const char* name) {
            auto it = src.attributes.find(name);
            return it == src.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION"), normal = attribute("NORMAL");
        if (position < 0) Fail(what + " has no positions");
        if (normal < 0) Fail(what + " has no normals; export them with the mesh");
        const size_t n = Count(position);
        if (n == 0) Fail(what + " has no vertices");
        auto sameCount = [&](int accessor, const char* name) {
            if (Count(accessor) != n)
                Fail(what + " has " + std::to_string(Count(accessor)) + " " + name + " for " +
                     std::to_string(n) + " vertices");
        };

        ModelPrimitive prim;
        prim.vertices.resize(n);
        std::vector<double> p =
            Values(position, 3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, what + "'s positions");
        sameCount(normal, "normals");
        std::vector<double> nm =
            Values(normal, 3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, what + "'s normals");
        for (size_t v = 0; v < n; ++v) {
            ModelVertex& out = prim.vertices[v];
            out.position = Mirror(Vec3(p[v * 3], p[v * 3 + 1], p[v * 3 + 2]));
            Vec3 normalIn = Mirror(Vec3(nm[v * 3], nm[v * 3 + 1], nm[v * 3 + 2]));
            float len = glm::length(normalIn);
            // A normal too short to have a direction becomes straight up instead of being divided
            // by a length near zero.
            out.normal = len > 1e-6f ? normalIn / len : Vec3(0, 1, 0);
            // Added after mirroring, so the bounds are in the game's space like the vertices. The
            // joint bounds use the same mirrored positions.
            prim.bounds.Add(out.position);
        }
        if (int uv = attribute("TEXCOORD_0"); uv >= 0) {
            sameCount(uv, "UVs");
            std::vector<double> t =
                Values(uv, 2,
                       {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                       what + "'s UVs");
            for (size_t v = 0; v < n; ++v) prim.vertices[v].uv = Vec2(t[v * 2], t[v * 2 + 1]);
        }
        const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
        // Compares two yes-or-no answers, so it fails when exactly one of the pair is present.
        // Both missing is fine: the part is not skinned.
        if ((joints < 0) != (weights < 0))
            Fail(what + " has joints without weights or weights without joints");
        if (attribute("JOINTS_1") >= 0) Fail(what + " has more than four joints per vertex");
        if (joints >= 0) ReadSkinWeights(prim, joints, weights, what, maxSlot);

        if (src.indices >= 0) {
            std::vector<double> idx = Values(
                src.indices, 1,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                what + "'s indices");
            prim.indices.reserve(idx.size());
            for (double i : idx) {
                // Compared while still a double, before the narrowing cast. With 100 vertices, 99
                // is the last index accepted.
                if (i >= double(n)) Fail(what + " has an index past its last vertex");
                prim.indices.push_back(static_cast<uint32_t>(i));
            }
        } else {
            // Without an index list the vertices are taken in order, three to a triangle, so the
            // rest of the method needs no second path.
            for (size_t v = 0; v < n; ++v) prim.indices.push_back(static_cast<uint32_t>(v));
        }
        if (prim.indices.empty() || prim.indices.size() % 3 != 0)
            Fail(what + " has " + std::to_string(prim.indices.size()) +
                 " indices, which is not a whole number of triangles");
        // Mirroring X turns the winding round; turn it back.
        for (size_t t = 0; t < prim.indices.size(); t += 3)
            std::swap(prim.indices[t + 1], prim.indices[t + 2]);

        if (src.material >= 0) {
            At(out_.materials, src.material, "material");
            prim.material = src.material;
            // This has to follow the winding swap above, since the back faces are made by
            // reversing the winding found in prim.indices. A part without a material is never
            // doubled.
            if (doubleSided_[size_t(src.material)]) AddBackFaces(prim);
        }
        return prim;
    }

    // Fills the four joint slots and weights of each vertex, gathers the bounds of the vertices
    // each slot moves, and raises maxSlot, which ReadNodes later compares with the skin. Slots
    // stay as the file numbers them; they are not node indices.
    void ReadSkinWeights(ModelPrimitive& prim, int joints, int weights, const std::string& what,
                         int& maxSlot) {
        const size_t n = prim.vertices.size();
        if (Count(joints) != n || Count(weights) != n)
            Fail(what + " does not have one joint set and weight set per vertex");
        std::vector<double> j =
            Values(joints, 4,
                   {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                   what + "'s joints");
        std::vector<double> w =
            Values(weights, 4,
                   {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                   what + "'s weights");
        for (size_t v = 0; v < n; ++v) {
            ModelVertex& out = prim.vertices[v];
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // A negative weight counts as 0, so it neither pulls the vertex nor lowers the
                // sum.
                float weight = std::max(static_cast<float>(w[v * 4 + size_t(k)]), 0.0f);
                int slot = static_cast<int>(j[v * 4 + size_t(k)]);
                // A slot that moves nothing may name any joint; point it at the first, so
                // the vertex shader never reads past the joint table.
                if (weight <= 0) slot = 0;
                out.joints[k] = static_cast<uint16_t>(slot);
                out.weights[k] = weight;
                sum += weight;
                if (weight > 0) {
                    if (slot >= ModelAsset::MaxJoints)
                        Fail(what + " names a joint past the last one drawn");
                    maxSlot = std::max(maxSlot, slot);
                    // Grown on demand to the highest slot in use, after the limit check above.
                    // Slots skipped in between keep bounds to which nothing was added.
                    if (prim.jointBounds.size() <= size_t(slot))
                        prim.jointBounds.resize(size_t(slot) + 1);
                    prim.jointBounds[size_t(slot)].Add(out.position);
                }
            }
            if (sum <= 0) Fail(what + " has a vertex that no joint moves (its weights are all 0)");
            // Brings the sum to 1, so that rounded or sloppy weights do not shrink or stretch the
            // mesh: (0.5, 0.25, 0, 0) has the sum 0.75 and becomes about (0.667, 0.333, 0, 0).
            out.weights /= sum;
        }
    }

    // A double-sided surface is drawn from both sides: its triangles once more, facing back.
    static void AddBackFaces(ModelPrimitive& prim) {
        // Both sizes are taken before anything is added, since the loops below append to the very
        // vectors they read. `triangles` counts indices, three for each triangle.
        const size_t n = prim.vertices.size();
        const size_t triangles = prim.indices.size();
        for (size_t v = 0; v < n; ++v) {
            // The copy keeps UVs, joints and weights, so the back moves with the front; only the
            // normal turns. New vertices are needed because one vertex cannot hold two normals.
            ModelVertex back = prim.vertices[v];
            back.normal = -back.normal;
            prim.vertices.push_back(back);
        }
        for (size_t t = 0; t < triangles; t += 3) {
            // Vertex v has its copy at v + n, and the last two corners trade places to reverse the
            // winding. With 3 vertices, triangle 0, 1, 2 gains the partner 3, 5, 4.
            prim.indices.push_back(prim.indices[t] + uint32_t(n));
            prim.indices.push_back(prim.indices[t + 2] + uint32_t(n));
            prim.indices.push_back(prim.indices[t + 1] + uint32_t(n));
        }
    }

    // ------------------------------------------------------------ animations

    void ReadAnimations() {
        std::set<std::string> names;
        for (size_t i = 0; i < in_.animations.size(); ++i) {
            const tinygltf::Animation& src = in_.animations[i];
            ModelAnimation anim;
            anim.name = src.name.empty() ? "clip" + std::to_string(i) : src.name;
            const std::string what = "clip '" + anim.name + "'";
            // Clip names must be unique within the model, and the made-up ones take part: an
            // unnamed second clip becomes clip1 and clashes with a clip really called that.
            if (!names.insert(anim.name).second) Fail("two clips are named '" + anim.name + "'");
            std::set<std::pair<int, std::string>> targets;
            for (const tinygltf::AnimationChannel& c : src.channels) {
                ModelChannel channel;
                if (c.target_node < 0) Fail(what + " has a channel that moves no node");
                channel.node = Node(c.target_node);
                // Two channels for the same property of one node would compete, so the pair of
                // node and path may occur once per clip. Moving and turning the same node are
                // separate pairs.
                if (!targets.insert({c.target_node, c.target_path}).second)
                    Fail(what + " keys the " + c.target_path + " of node " +
                         std::to_string(c.target_node) + " twice");
                int components = 3;
                if (c.target_path == "translation") {
                    channel.path = ModelChannelPath::Translation;
                } else if (c.target_path == "rotation") {
                    channel.path = ModelChannelPath::Rotation;
                    components = 4;
                } else if (c.target_path == "scale") {
                    channel.path = ModelChannelPath::Scale;
                } else {
                    Fail(what + " animates '" + c.target_path +
                         "'; the game plays translation, rotation and scale");
                }
                // Samplers belong to their own animation, so the index counts within this clip and
                // not across the file.
                const tinygltf::AnimationSampler& s = At(src.samplers, c.sampler, "sampler");
                // An interpolation left out means LINEAR and leaves `step` at its default.
                if (s.interpolation == "STEP") {
                    channel.step = true;
                } else if (!s.interpolation.empty() && s.interpolation != "LINEAR") {
                    Fail(what + " uses " + s.interpolation + " keys; export LINEAR or STEP");
                }
                std::vector<double> times =
                    Values(s.input, 1, {TINYGLTF_COMPONENT_TYPE_FLOAT}, what + "'s key times");
                if (times.empty()) Fail(what + " has a channel with no keys");
                // One value per key is required, so the loop below can use the same k for both
                // lists.
                if (Count(s.output) != times.size())
                    Fail(what + " has a different number of key times and key values");
                std::vector<double> values =
                    Values(s.output, components,
                           {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                            TINYGLTF_COMPONENT_TYPE_SHORT},
                           what + "'s key values");
                for (size_t k = 0; k < times.size(); ++k) {
                    // Keys must start at 0 or later and never step back, but two keys may share a
                    // time. The order also makes the last key the latest, which the clip length
                    // relies on.
                    if (times[k] < 0 || (k > 0 && times[k] < times[k - 1]))
                        Fail(what + " has key times that go backwards");
                    channel.times.push_back(static_cast<float>(times[k]));
                    const double* v = &values[k * size_t(components)];
                    Vec4 value;
                    if (channel.path == ModelChannelPath::Rotation) {
                        Quat q = Quat(float(v[3]), float(v[0]), float(v[1]), float(v[2]));
                        // A quaternion of length 0 describes no rotation and cannot be normalised,
                        // so it is refused before the division.
                        if (glm::length(q) < 1e-6f) Fail(what + " has a rotation key of length 0");
                        q = Mirror(glm::normalize(q));
                        // Stored as x, y, z, w in a Vec4, with w last as in the file, although
                        // Quat takes it first.
                        value = Vec4(q.x, q.y, q.z, q.w);
                        // Neighbouring keys on one side, so blending takes the short way.
                        if (!channel.values.empty() && glm::dot(channel.values.back(), value) < 0)
                            value = -value;
                    } else {
                        Vec3 t(v[0], v[1], v[2]);
                        // Translations are mirrored like node positions, while scale passes
                        // unchanged. The fourth number is filled with 0 for both.
                        value =
                            Vec4(channel.path == ModelChannelPath::Translation ? Mirror(t) : t, 0);
                    }
                    channel.values.push_back(value);
                }
                // A clip lasts as long as its longest channel: with channels ending at 1.5 and 2.0
                // seconds it is 2.0 long.
                anim.length = std::max(anim.length, channel.times.back());
                anim.channels.push_back(std::move(channel));
            }
            out_.animations.push_back(std::move(anim));
        }
    }

    const tinygltf::Model& in_;
    ModelAsset& out_;
    const std::string& name_;
    // Together with remap_ this translates node numbers both ways: remap_[order_[i]] is i.
    std::vector<int> order_;  // model node -> file node
    std::vector<int> remap_;  // file node -> model node
    std::vector<bool> doubleSided_;
    // Highest joint slot with a weight above 0, or -1 for a mesh without skin weights.
    std::vector<int> maxJointSlot_;  // per mesh
};

// The container's own layout: a header, the JSON chunk, and the binary chunk if any, each
// inside the file. tinygltf reads a binary chunk that claims 8 bytes past the end (it leaves
// out the chunk's header) without noticing, so the layout is checked here first.
void CheckContainer(const std::vector<uint8_t>& bytes, const std::string& name) {
    // The caller must already know that four bytes exist at `at`. Widening to 64 bits keeps the
    // sums below from wrapping, even when a length field holds the largest 32-bit value.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return uint64_t(v);
    };
    auto fail = [&](const std::string& why) { throw LoadError(name + ": " + why); };
    // The header is 12 bytes: the magic word, the version and the total length. Its size is tested
    // first, so the reads at 4 and 8 stay inside the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        fail("not a glTF binary file");
    if (u32(4) != 2) fail("a glTF binary file of version " + std::to_string(u32(4)) + ", not 2");
    if (u32(8) != bytes.size()) fail("the file is not as long as its header says (cut short?)");
    if (bytes.size() < 20) fail("the file has no JSON chunk");
    // The JSON text starts at 20, after the file header and the chunk's own 8-byte header. A JSON
    // length of 100 puts its end at 120.
    const uint64_t jsonEnd = 20 + u32(12);
    if (u32(16) != 0x4E4F534A || jsonEnd > bytes.size()) fail("the JSON chunk is broken");
    // A file that ends with its JSON has no binary chunk, which is allowed.
    if (jsonEnd == bytes.size()) return;
    // The first half makes sure that the chunk header is there before the second half reads the
    // length from it. With JSON ending at 120, the length is read at 120 and the data starts at
    // 128.
    if (jsonEnd + 8 > bytes.size() || jsonEnd + 8 + u32(size_t(jsonEnd)) > bytes.size())
        fail("the binary chunk reaches past the end of the file");
}

}  // namespace

// Checks the container, lets tinygltf parse it, then has Reader convert the result. Each stage
// reports failure as a LoadError beginning with `name`, so the caller gets either a complete model
// or an exception.
std::shared_ptr<ModelAsset> ModelAsset::Read(const std::vector<uint8_t>& bytes,
                                             const std::string& name) {
    CheckContainer(bytes, name);
    tinygltf::TinyGLTF loader;
    // Both hooks must be in place before loading starts, since tinygltf calls them while it
    // parses.
    loader.SetFsCallbacks({NoFileExists, SameFilePath, NoFileRead, NoFileWrite, nullptr});
    loader.SetImageLoader(DecodePicture, nullptr);
    tinygltf::Model in;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&in, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size()))) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        throw LoadError(name + ": does not read as glTF (" +
                        (err.empty() ? "no reason given" : err) + ")");
    }
    auto model = std::make_shared<ModelAsset>();
    model->path = name;
    // The temporary Reader lives only for this statement, so the references it keeps to `in`, the
    // model and the name stay valid. If it throws, the shared pointer frees the half-built model.
    Reader(in, *model, name).Read();
    return model;
}

}  // namespace Engine
