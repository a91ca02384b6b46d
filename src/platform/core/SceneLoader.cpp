/*
 * Turns parsed scene and template descriptions into live objects. BuildScene and BuildTemplate
 * each set up a LoadContext and a Builder, and Builder::Build then walks the description
 * recursively, creating an object, applying its properties, adding components and descending into
 * children. A description that names a template goes through BuildInstance, which merges the
 * instance's changes into a copy of the template and hands the result back to Build. The shared
 * LoadContext carries the id scope and the object, component and field names used in error
 * messages. Deferred work runs after the whole tree exists, and an error at any point frees the
 * roots built so far.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/core/ContentJson.h"
#include "platform/core/Runtime.h"

namespace Engine {
namespace {

// Bounds that no real content reaches; past them a file is refused, not a stack overflowed.
constexpr int kMaxTemplateDepth = 16;
// Counted separately from template depth, because a chain of templates whose roots are themselves
// instances adds no child levels, while plain nested children add no template levels.
constexpr int kMaxObjectDepth = 64;

// A new object key has to be added here or CheckKeys refuses it. If instances may set it too, it
// also belongs in the copy list in BuildInstance and, for overrides, in the property list in
// ApplyOverrides.
const char* const kObjectKeys[] = {"id",         "name",     "tag",      "layer",
                                   "active",     "position", "rotation", "scale",
                                   "components", "children", "template", "overrides"};

// Refuses unknown keys, so that a misspelling such as "postion" stops the load instead of being
// silently ignored. The comparison is exact, including case.
void CheckKeys(const Json& desc, LoadContext& ctx) {
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || it.key() == k;
        if (!known) {
            ctx.fieldName = it.key();
            ctx.Fail("unknown object key");
        }
    }
}

// Serves a single BuildScene or BuildTemplate call. The depth counter and the template stack are
// not unwound when an error is thrown, so a Builder that has failed must be dropped, not used
// again.
struct Builder {
    Runtime& runtime;
    Scene& scene;
    LoadContext& ctx;
    int autoId = 0;
    // Stays null for a scene and is the caller's parent for a template. Build compares against it
    // to tell the roots of this build from their children.
    Transform* rootParent = nullptr;
    std::vector<SceneObject*> created;  // the roots of this build, freed again on an error

    std::vector<std::string> templates;  // the templates being built, outermost first
    int objectDepth = 0;

    // A name for messages, before the object's own fields are checked.
    static std::string DescribedName(const Json& desc) {
        // The first of these that holds a text wins, so a name of the wrong type falls through to
        // the template path or the id.
        for (const char* key : {"name", "template", "id"}) {
            auto it = desc.find(key);
            if (it != desc.end() && it->is_string()) return it->get<std::string>();
        }
        return "?";
    }

    // Builds one description and its subtree and returns the root object. `depth` counts template
    // levels: it starts at 0, grows by one for each template entered and is passed unchanged to
    // children. The checks before the template branch cover plain objects and instances alike.
    // Code after a ctx.Fail relies on that call not returning.
    SceneObject* Build(const Json& descIn, Transform* parent, int depth) {
        if (depth > kMaxTemplateDepth)
            ctx.Fail("templates nest deeper than " + std::to_string(kMaxTemplateDepth));
        if (!descIn.is_object()) ctx.Fail("an object description must be a JSON object");
        // The context is shared by the whole build, so names left over from the previous object
        // are replaced before anything below can fail and be reported under them.
        ctx.objectName = DescribedName(descIn);
        ctx.componentName.clear();
        ctx.fieldName.clear();
        // Roots are at 0, so 64 levels (0 to 63) are accepted and the 65th is refused.
        if (objectDepth >= kMaxObjectDepth)
            ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        CheckKeys(descIn, ctx);
        if (descIn.contains("name")) {
            ctx.fieldName = "name";
            std::string name;
            // The value is dropped; this read is the check, made early so that a bad name is
            // reported under its own field for instances too.
            FieldCodec<std::string>::Read(name, descIn["name"], ctx);
            ctx.fieldName.clear();
        }
        // Both the plain path below and BuildInstance fetch the id as a string without testing it
        // again.
        if (descIn.contains("id") && !descIn["id"].is_string()) {
            ctx.fieldName = "id";
            Detail::WrongType(descIn["id"], "an id (a text)", ctx);
        }

        if (descIn.contains("template")) return BuildInstance(descIn, parent, depth);
        if (descIn.contains("overrides")) {
            ctx.fieldName = "overrides";
            ctx.Fail("overrides belong to a template instance");
        }
        const Json& desc = descIn;
        std::string name = desc.value("name", std::string("Object"));
        SceneObject& object = runtime.CreateObject(name, parent, &scene);
        // Recorded straight after creation, before any later step can fail, so that a half-built
        // root is still found and freed. An instance's root is recorded here as well, since
        // BuildInstance ends in a nested Build with the same parent.
        if (parent == rootParent) created.push_back(&object);
        ctx.objectName = name;
        if (desc.contains("id")) {
            // The scope is empty at the top level and ends in "/" inside an instance, so equal ids
            // in two instances of one template stay distinct.
            ctx.RegisterId(ctx.scope + desc["id"].get<std::string>(), &object);
        }
        ApplyObjectProperties(object, desc);

        if (desc.contains("components")) {
            const Json& comps = desc["components"];
            if (!comps.is_array()) ctx.Fail("\"components\" must be a list");
            for (const Json& cd : comps) {
                ctx.objectName = name;
                ctx.componentName.clear();
                ctx.fieldName.clear();
                if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
                    ctx.Fail("a component needs a \"type\"");
                std::string typeName = cd["type"].get<std::string>();
                ctx.componentName = typeName;
                for (auto it = cd.begin(); it != cd.end(); ++it) {
                    if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                        ctx.fieldName = it.key();
                        ctx.Fail("unknown component key");
                    }
                }
                const TypeInfo* type = Registry::Global().Find(typeName);
                if (!type || !type->isComponent) ctx.Fail("unknown component type");
                Component* component = nullptr;
                // The object already has its Transform, so an entry of this type sets fields on
                // the existing one instead of adding a second.
                if (typeName == "Transform") {
                    component = &object.GetTransform();
                } else {
                    if (!type->create) ctx.Fail("this component type cannot be created from data");
                    component = &object.AddComponent(*type);
                }
                if (cd.contains("enabled")) {
                    if (!cd["enabled"].is_boolean()) ctx.Fail("\"enabled\" must be true or false");
                    component->SetEnabled(cd["enabled"].get<bool>());
                }
                if (cd.contains("fields")) ReadFields(*component, *type, cd["fields"], ctx);
            }
        }
        if (desc.contains("children")) {
            const Json& children = desc["children"];
            if (!children.is_array()) ctx.Fail("\"children\" must be a list");
            // The counter keeps running through template instances, so the limit applies to the
            // finished tree and not to each template alone.
            ++objectDepth;
            for (const Json& child : children) Build(child, &object.GetTransform(), depth);
            --objectDepth;
        }
        return &object;
    }

    // An object's own properties, read (and so checked) apart from applying them.
    struct Properties {
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vec3> position, rotation, scale;
    };

    // Gives nothing for an absent key, which lets the caller tell "not set" from a value equal to
    // the default. The field name is set only around the read, so an error names this key and
    // later errors do not.
    template <class T>
    std::optional<T> ReadProperty(const Json& desc, const char* key) {
        if (!desc.contains(key)) return std::nullopt;
        ctx.fieldName = key;
        T value{};
        FieldCodec<T>::Read(value, desc[key], ctx);
        ctx.fieldName.clear();
        return value;
    }

    Properties ReadProperties(const Json& desc) {
        // The order must match the members of Properties: position, rotation and scale share one
        // type, so swapping two would still compile. Braced initializers are evaluated left to
        // right, so the reads do not mix up the context's field name.
        return {ReadProperty<std::string>(desc, "tag"), ReadProperty<int>(desc, "layer"),
                ReadProperty<bool>(desc, "active"),     ReadProperty<Vec3>(desc, "position"),
                ReadProperty<Vec3>(desc, "rotation"),   ReadProperty<Vec3>(desc, "scale")};
    }

    // Reads all the properties before applying the first one. Absent ones leave the object as it
    // was created, and the transform values are local to the parent.
    void ApplyObjectProperties(SceneObject& object, const Json& desc) {
        Properties p = ReadProperties(desc);
        if (p.tag) object.tag = *p.tag;
        if (p.layer) object.layer = *p.layer;
        if (p.active) object.SetActive(*p.active);
        Transform& t = object.GetTransform();
        if (p.position) t.SetLocalPosition(*p.position);
        if (p.rotation) t.SetLocalEulerAngles(*p.rotation);
        if (p.scale) t.SetLocalScale(*p.scale);
    }

    // Merges in a fixed order: the template's description, then the overrides, then the instance's
    // own properties, then its extra components and children. The merged description is built like
    // any other, so a template whose root is itself an instance resolves by recursion.
    SceneObject* BuildInstance(const Json& desc, Transform* parent, int depth) {
        ctx.fieldName = "template";
        if (!desc["template"].is_string())
            Detail::WrongType(desc["template"], "a template path", ctx);
        std::string path = desc["template"].get<std::string>();
        // Only templates still being built are on the stack, so using one twice side by side is
        // fine. With A and B open, including A again reports "A -> B -> A".
        if (std::find(templates.begin(), templates.end(), path) != templates.end()) {
            std::string cycle;
            for (auto it = std::find(templates.begin(), templates.end(), path);
                 it != templates.end(); ++it)
                cycle += *it + " -> ";
            ctx.Fail("templates include each other: " + cycle + path);
        }
        auto tmpl = Resources::Load<Template>(path);
        if (!tmpl) ctx.Fail("no template '" + path + "' (missing, or refused: see the log)");
        ctx.fieldName.clear();
        // The instance's own values are checked here, so a mistake in them is reported as the
        // instance's, not as one inside the template.
        ReadProperties(desc);
        // A copy, so that this instance's changes do not reach the loaded template or its other
        // instances.
        Json merged = tmpl->object;
        if (!merged.is_object()) ctx.Fail("template '" + path + "' is not an object");
        if (desc.contains("overrides"))
            merged = SceneLoader::ApplyOverrides(merged, desc["overrides"], ctx);
        for (const char* key :
             {"name", "tag", "layer", "active", "position", "rotation", "scale"}) {
            // Runs after the overrides, so an instance with both an override ":tag" and its own
            // "tag" ends up with its own.
            if (desc.contains(key)) merged[key] = desc[key];
        }
        for (const char* key : {"components", "children"}) {
            if (!desc.contains(key)) continue;
            if (!desc[key].is_array()) ctx.Fail(std::string("\"") + key + "\" must be a list");
            if (!merged.contains(key)) merged[key] = Json::array();
            // Added to the template's lists, not replacing them. Since overrides were applied
            // earlier, they cannot address these items. Children added here are built inside the
            // instance's scope, so their ids get its prefix too.
            for (auto& item : desc[key]) merged[key].push_back(item);
        }
        // An instance without an id still needs a scope of its own; the counter spans the whole
        // build, giving "#0", "#1" and so on.
        std::string instanceId =
            desc.contains("id") ? desc["id"].get<std::string>() : "#" + std::to_string(autoId++);
        std::string outerScope = ctx.scope;
        // The instance's own id is registered in the outer scope; the template's ids inside.
        merged.erase("id");
        ctx.scope = outerScope + instanceId + "/";
        templates.push_back(path);
        std::string outerTemplate = std::exchange(ctx.inTemplate, path);
        SceneObject* root = Build(merged, parent, depth + 1);
        ctx.inTemplate = outerTemplate;
        templates.pop_back();
        ctx.scope = outerScope;
        // Registered after the scope is restored, as the id belongs to the surrounding level. With
        // instance id "gate", a template root id "body" and a child id "hinge", the root answers
        // to "gate" and "gate/body", and the child to "gate/hinge".
        ctx.RegisterId(outerScope + instanceId, root);
        if (tmpl->object.contains("id") && tmpl->object["id"].is_string())
            ctx.RegisterId(outerScope + instanceId + "/" + tmpl->object["id"].get<std::string>(),
                           root);
        return root;
    }
};

// Follows child names separated by "/" and returns a pointer into `object`, or null when a step
// has no match. An empty path gives `object` itself; "Arm/Hand" finds "Arm", then "Hand" among its
// children. The first child with a matching name wins, and a nested instance without a "name" of
// its own cannot be found, because its template is not consulted.
Json* FindChildDesc(Json& object, std::string_view path) {
    Json* at = &object;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Json* next = nullptr;
        auto children = at->find("children");
        if (children != at->end() && children->is_array()) {
            for (auto& child : *children) {
                auto name = child.is_object() ? child.find("name") : child.end();
                if (name != child.end() && name->is_string() && *name == part) {
                    next = &child;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return at;
}

}  // namespace

Json SceneLoader::ParseFile(const std::filesystem::path& file, const std::string& displayName) {
    // Used for messages only; the file is opened by its path.
    const std::string name = displayName.empty() ? file.filename().string() : displayName;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(name + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseContent(buffer.str(), name);
}

// Returns a changed copy of the description. "Arm/Hand:Light.range" splits at the first colon into
// the path "Arm/Hand" and "Light.range", then at the first dot into component and field; without a
// dot the rest is an object property, as in ":tag" for the root. Values are not checked here but
// when the merged description is built.
Json SceneLoader::ApplyOverrides(const Json& object, const Json& overrides, LoadContext& ctx) {
    if (!overrides.is_object()) ctx.Fail("\"overrides\" must be an object");
    Json result = object;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        ctx.fieldName = "overrides." + key;
        size_t colon = key.find(':');
        if (colon == std::string::npos)
            ctx.Fail("an override key reads \"ChildPath:Component.field\"");
        std::string path = key.substr(0, colon);
        std::string rest = key.substr(colon + 1);
        Json* target = FindChildDesc(result, path);
        if (!target) ctx.Fail("no child '" + path + "' in the template");
        if (target->contains("template")) {
            // A nested instance takes the override on its own root.
            Json& nested = (*target)["overrides"];
            // Indexing has just added a null entry if the instance had no overrides; a null turns
            // into an object at the first key written to it.
            if (!nested.is_null() && !nested.is_object())
                ctx.Fail("the nested instance's \"overrides\" must be an object");
            // The empty path makes the key address the nested template's root: "Door:Light.range"
            // is passed on as ":Light.range". An equal key already there is replaced.
            nested[":" + rest] = it.value();
            continue;
        }
        size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            static const char* props[] = {"name",     "tag",      "layer", "active",
                                          "position", "rotation", "scale"};
            bool ok = false;
            for (auto* p : props) ok = ok || rest == p;
            if (!ok) ctx.Fail("unknown object property '" + rest + "'");
            (*target)[rest] = it.value();
            continue;
        }
        std::string comp = rest.substr(0, dot);
        std::string field = rest.substr(dot + 1);
        bool applied = false;
        if (auto comps = target->find("components"); comps != target->end() && comps->is_array()) {
            for (auto& c : *comps) {
                auto type = c.is_object() ? c.find("type") : c.end();
                if (type != c.end() && *type == comp) {
                    // Creates "fields" if the component had none. The search stops at the first
                    // component of the type, so a second one of the same type on that object
                    // cannot be overridden.
                    c["fields"][field] = it.value();
                    applied = true;
                    break;
                }
            }
        }
        if (!applied) ctx.Fail("the template has no " + comp + " on '" + path + "'");
    }
    ctx.fieldName.clear();
    return result;
}

std::vector<SceneObject*> SceneLoader::BuildScene(Runtime& runtime, Scene& scene, const Json& doc,
                                                  const std::string& file) {
    LoadContext ctx(file);
    if (!doc.is_object()) ctx.Fail("a scene file holds a JSON object");
    // The top-level keys are checked before anything is created, so a malformed file fails with
    // nothing to free.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        ctx.fieldName = it.key();
        if (it.key() != "scene" && it.key() != "objects" && it.key() != "description")
            ctx.Fail("unknown scene key");
        if (it.key() != "objects" && !it->is_string()) Detail::WrongType(*it, "a text", ctx);
    }
    ctx.fieldName.clear();
    if (!doc.contains("objects") || !doc["objects"].is_array())
        ctx.Fail("a scene needs an \"objects\" list");
    Builder b{runtime, scene, ctx};
    // While this count is above zero, attached components wait for ActivateNewTree, which is not
    // called here, so the returned roots still have to be activated. Both ways out must lower the
    // count again, or later components would go on waiting.
    runtime.building++;
    try {
        ctx.Guard([&] {
            for (const Json& desc : doc["objects"]) b.Build(desc, nullptr, 0);
            // Comes after all the objects, so deferred work can use ids registered anywhere in the
            // file, and inside the try, so a failure here also frees the objects.
            ctx.RunDeferred();
        });
    } catch (...) {
        // Freed at once instead of being queued for the end of the frame, so no part of a failed
        // scene is left when the caller sees the exception.
        for (auto* o : b.created) runtime.DestroyNow(*o);
        runtime.building--;
        throw;
    }
    runtime.building--;
    return b.created;
}

SceneObject* SceneLoader::BuildTemplate(Runtime& runtime, Scene& scene, const Template& tmpl,
                                        Transform* parent) {
    LoadContext ctx(tmpl.file.empty() ? tmpl.path : tmpl.file);
    Builder b{runtime, scene, ctx};
    b.rootParent = parent;
    // Puts the template itself on the stack, so that one including itself is refused at the first
    // inclusion.
    b.templates.push_back(tmpl.path);
    runtime.building++;
    SceneObject* root = nullptr;
    try {
        ctx.Guard([&] {
            root = b.Build(tmpl.object, parent, 0);
            ctx.RunDeferred();
        });
    } catch (...) {
        for (auto* o : b.created) runtime.DestroyNow(*o);
        runtime.building--;
        throw;
    }
    runtime.building--;
    return root;
}

}  // namespace Engine
