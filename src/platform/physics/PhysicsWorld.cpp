/*
 * Mirrors enabled Rigidbodies and Colliders into a Bullet world, steps it and tells scene objects
 * about contacts. Adding a component only registers it; Sync later places colliders on their
 * bodies and takes over moved transforms and, before a step, edited fields. A fixed step then runs
 * Bullet, writes poses back, collects contact pairs and delivers their events, in that order. Ray
 * casts sync first too, but without the fields. Transform versions, remembered per record, tell
 * moves made by the scene from those written by the simulation.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

struct PhysicsBody;

// Set as the user pointer of every collision object: whose object it is.
struct ObjectTag {
    PhysicsCollider* collider = nullptr;  // a collider's own object (static or trigger)
    PhysicsBody* body = nullptr;          // the body it rides with, or the body itself
};

// What the world keeps for one enabled collider.
struct PhysicsCollider {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;
    uint64_t id = 0;  // contacts refer to colliders by id, never by address
    // Position in Impl::colliders, kept current by RemoveCollider so that removal needs no search.
    size_t index = 0;
    Collider::ShapeDesc desc;  // what the shape was built from
    Vec3 scale{1, 1, 1};       // the lossy scale it was built with
    std::unique_ptr<btCollisionShape> shape;
    PhysicsBody* body = nullptr;  // the body it belongs to; none when static
    // Static solids and triggers have an object of their own; solids of a body are part of
    // the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    // Position among the body's parts, or -1 for a collider that is not one. Unplace relies on the
    // sign to know whether a body has to be rebuilt.
    int childIndex = -1;
    btTransform localPose = btTransform::getIdentity();  // within the body
    // The transform version last taken over; a different one means that the transform has changed
    // since.
    uint64_t seenVersion = 0;
    bool placed = false;
    ObjectTag tag;
};

// The Rigidbody fields as last applied to the Bullet body. SyncBody compares them with the live
// ones and rebuilds the body on a difference.
struct BodyParams {
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, isKinematic = false;
    bool freezeX = false, freezeY = false, freezeZ = false;
    bool operator==(const BodyParams&) const = default;
};

struct PhysicsBody {
    Rigidbody* rb = nullptr;
    size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // none when one part is the whole shape
    std::vector<PhysicsCollider*> parts;        // in the order of the compound's children
    BodyParams params;
    uint64_t seenVersion = 0;
    // The pose last exchanged with the transform, in either direction; WriteBack uses it to skip
    // bodies that did not move.
    btTransform written = btTransform::getIdentity();
    bool stale = false;  // lost a part while the runtime was tearing down: rebuild before use
    ObjectTag tag;
};

namespace {

// Caps endless rays: the end point is computed as origin plus direction times length, which must
// stay finite.
constexpr float kMaxRayLength = 10000.0f;
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// Quat's constructor is given w first, while btQuaternion takes it last; mixing up the two orders
// still compiles but yields a wrong rotation.
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Relies on Place and AddBody having set the user pointer to an ObjectTag; any other pointer type
// there would be misread.
const ObjectTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

// The collider behind a contact or ray hit on `tag`; `child` is the compound child index.
PhysicsCollider* Resolve(const ObjectTag& tag, int child) {
    if (tag.collider) return tag.collider;
    const PhysicsBody* body = tag.body;
    if (!body || body->parts.empty()) return nullptr;
    // A child index means something only for a compound. A body with a single direct shape, or a
    // caller passing -1, gets the first part.
    if (!body->compound || child < 0 || child >= static_cast<int>(body->parts.size()))
        return body->parts.front();
    return body->parts[child];
}

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined. With the mask ~(1 << 2), layer 2 gives bit 0 and is refused, while layer 3
// gives 1 and passes.
bool InMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // For example, 0.4 against 0.9 gives sqrt(0.36) = 0.6. The lower bound of 0 keeps a negative
    // product out of the square root.
    return std::sqrt(std::max<btScalar>(0, a->getFriction() * b->getFriction()));
}
btScalar CombineBounce(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag dt).
float DampingFor(float drag, float dt) {
    // Setting (1 - d)^dt equal to 1 / (1 + drag dt) and solving for d gives the formula below.
    // With drag 1 and dt 0.02, d = 1 - 1.02^-50, about 0.63, and a step keeps 0.37^0.02, about
    // 0.98, which is 1 / 1.02. The early return also avoids dividing by a zero dt.
    if (drag <= 0 || dt <= 0) return 0;
    return Clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

float FixedStep() {
    return Runtime::HasCurrent() ? Time::FixedDeltaTime() : 0.02f;
}

std::unique_ptr<btCollisionShape> BuildShape(const Collider::ShapeDesc& d, const Vec3& lossy) {
    // A mirrored (negative) scale must not produce negative extents, so only its magnitude counts.
    Vec3 s = glm::abs(lossy);
    switch (d.shape) {
        case Collider::Shape::Box: {
            // Bullet takes half extents: a side of 3 under scale 2 becomes 3. The minimum keeps a
            // flat box from having no thickness at all.
            btVector3 half(std::max(d.size.x * s.x * 0.5f, kMinExtent),
                           std::max(d.size.y * s.y * 0.5f, kMinExtent),
                           std::max(d.size.z * s.z * 0.5f, kMinExtent));
            // A side of zero has a half extent of 0.0001 and so gets a margin of 0.00005 instead
            // of 0.04.
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(kBoxMargin, 0.5f * half[half.minAxis()]));
            return box;
        }
        // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale (1,
        // 3, 2) becomes 1.5.
        case Collider::Shape::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(d.size.x * std::max({s.x, s.y, s.z}), kMinExtent));
        case Collider::Shape::Capsule: {
            int axis = std::clamp(static_cast<int>(d.size.z), 0, 2);
            float axisScale = s[axis];
            // The two axes across the long one set the radius. With radius 0.5, height 2, the Y
            // axis and scale (1, 2, 1), the radius stays 0.5 and the straight part is 2 * 2 - 1 =
            // 3. A height below two radii leaves no straight part, which makes a sphere.
            float radiusScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float radius = std::max(d.size.x * radiusScale, kMinExtent);
            // Authored height counts the caps; Bullet's counts only the straight part.
            float straight = std::max(d.size.y * axisScale - 2.0f * radius, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
        // The plane passes through its own origin facing local up; ColliderPose supplies the
        // centre and the rotation, and scale has no bearing on the shape itself.
        case Collider::Shape::Plane:
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

// The collider's shape pose in the world: its transform moved by the scaled centre.
btTransform ColliderPose(const PhysicsCollider& c) {
    const Transform& t = c.collider->GetTransform();
    Quat rotation = t.Rotation();
    // Works from the recorded description and scale, not the live ones, so Place has to fill both
    // before it calls this.
    Vec3 position = t.Position() + rotation * (c.desc.center * c.scale);
    return btTransform(ToBt(rotation), ToBt(position));
}

// The collider's pose within its body's frame, from the local transforms between them, so
// that moving the body leaves it bit for bit the same.
btTransform PoseInBody(const PhysicsCollider& c) {
    const Transform& bodyTransform = c.body->rb->GetTransform();
    const Transform* t = &c.collider->GetTransform();
    Vec3 point = c.desc.center;
    Quat rotation = Identity();
    // Climbs from the collider to just below the body, applying scale, rotation and offset at each
    // level. A centre of (0, 0.5, 0) on a child at (0, 1, 0) with scale 2 becomes (0, 2, 0); a
    // body scale of 3 then makes it (0, 6, 0). The body's own position and rotation stay out,
    // since Bullet adds them.
    for (; t && t != &bodyTransform; t = t->Parent()) {
        point = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * point);
        rotation = t->LocalRotation() * rotation;
    }
    // Bullet's body frame carries no scale: the body's own scale moves its parts.
    point *= bodyTransform.LossyScale();
    return btTransform(ToBt(rotation), ToBt(point));
}

// The values are matched by position, so their order must follow the members of BodyParams; two
// swapped flags would still compile.
BodyParams ParamsOf(const Rigidbody& rb) {
    return {rb.mass,
            rb.drag,
            rb.angularDrag,
            rb.useGravity,
            rb.isKinematic,
            rb.freezeRotationX,
            rb.freezeRotationY,
            rb.freezeRotationZ};
}

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

using PairKey = std::pair<uint64_t, uint64_t>;

struct ContactPair {
    Ref<Collider> a, b;  // a has the lower id
    bool trigger = false;
    // Set once the enter event has been queued; from then on nearby points are enough to keep the
    // pair alive.
    bool active = false;
    uint64_t presentStep = 0;  // the last step with any contact point
    uint64_t touchStep = 0;    // the last step with a point at or inside the surface
    // Tells this contact from a later one between the same two colliders, which would have the
    // same key.
    uint64_t serial = 0;
};

// Carries its own references and hearers because the pair, and for an exit the collider's record
// as well, may be gone by the time it is delivered.
struct ContactEvent {
    ContactKind kind;
    PairKey key;
    uint64_t serial;
    Ref<Collider> a, b;
    // Who hears it: each collider's object and, when the collider sits on a child of its
    // body, the body's object.
    Ref<SceneObject> hearA[2], hearB[2];
};

// Decides which pairs the broadphase hands to the narrow phase: nothing within one body,
// triggers only where a body is involved, solid contacts only where the world moves a body.
struct PairFilter final : btOverlapFilterCallback {
    // Bullet asks this callback instead of comparing filter groups and masks, so it alone decides
    // which pairs form.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->body && a->body == b->body) return false;
        bool triggerA = a->collider && a->collider->desc.isTrigger;
        bool triggerB = b->collider && b->collider->desc.isTrigger;
        if (triggerA || triggerB) return a->body || b->body;
        // Only a body's own object has a tag without a collider; static solids and triggers name
        // theirs. A kinematic body therefore meets a dynamic one, but neither another kinematic
        // body nor a static solid.
        bool movedA = !a->collider && a->body && !a->body->params.isKinematic;
        bool movedB = !b->collider && b->body && !b->body->params.isKinematic;
        return movedA || movedB;
    }
};

// Closest or every accepted hit; triggers and masked layers are passed over.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Hit {
        PhysicsCollider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    RayCollector(int mask, bool all) : mask(mask), all(all) {
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Place adds triggers under the SensorTrigger group, which lets a ray drop them before
        // their shapes are tested.
        return (proxy->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger) == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const ObjectTag* tag = TagOf(r.m_collisionObject);
        // For a compound, Bullet reports the child's index in the triangle index field.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* c = tag ? Resolve(*tag, child) : nullptr;
        // Returning the unchanged fraction leaves the ray at its current length, so whatever lies
        // behind a refused collider can still be hit.
        if (!c || c->desc.isTrigger || !InMask(c->collider->Owner().layer, mask))
            return m_closestHitFraction;
        btVector3 normal =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The ray is not shortened here, or hits beyond the first one found would be lost.
        if (all) {
            hits.push_back({c, r.m_hitFraction, normal});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // Shortening the ray to this hit makes Bullet pass over anything farther away, so the
        // single stored entry ends up as the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.assign(1, {c, r.m_hitFraction, normal});
        return r.m_hitFraction;
    }
    int mask;
    bool all;
    std::vector<Hit> hits;
};

}  // namespace

struct PhysicsWorld::Impl {
    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static objects sleep and are refreshed by hand when they move.
        world.setForceUpdateAllAabbs(false);
        // These two callbacks are Bullet globals, so they apply to every Bullet world in the
        // process, not just this one.
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineBounce;
    }
    ~Impl() {
        // The Bullet world holds plain pointers and, being declared before the two lists, is
        // destroyed after them; its objects must leave it before they are freed.
        for (auto& b : bodies) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        // Bodies go first because their shapes are, or refer to, shapes owned by the collider
        // records.
        bodies.clear();
        colliders.clear();
    }

    // ---- placing colliders and bodies in the world
    PhysicsBody* FindBody(const PhysicsCollider& c) const;
    [[gnu::noinline]] void Place(PhysicsCollider& c, PhysicsBody* target);
    // `rebuild` false leaves the body to be rebuilt later, touching no other component:
    // while the runtime frees objects, their transforms may already be gone.
    void Unplace(PhysicsCollider& c, bool rebuild = true);
    void RebuildBody(PhysicsBody& b);
    // `fields` also takes over edited collider and body fields (every step does; queries
    // only need where things are).
    void Sync(bool fields);
    void SyncBody(PhysicsBody& b, bool fields);
    // A collider whose transform moved.
    [[gnu::noinline]] void SyncCollider(PhysicsCollider& c);
    void WriteBack();

    // ---- contacts
    void Observe(PhysicsCollider& c0, PhysicsCollider& c1, bool touching, uint64_t step);
    void CollectContacts(uint64_t step, std::vector<ContactEvent>& out);
    ContactEvent MakeEvent(ContactKind kind, const PairKey& key, const ContactPair& p) const;
    void Deliver(const ContactEvent& e);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four members above, so it must be declared after them: it is then
    // built last and destroyed first.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsCollider>> colliders;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::map<PairKey, ContactPair> pairs;
    std::vector<ContactEvent> eventBuffer;
    // Exits caused by a handler wait until the notification being delivered has reached
    // everyone, so that nobody hears an exit before its enter.
    int delivering = 0;
    std::vector<ContactEvent> deferredExits;
    uint64_t nextId = 1;
    uint64_t nextSerial = 1;
    // Set when a collider or body is added or a body is removed; the next Sync then looks up the
    // body of each collider again.
    bool topologyDirty = false;
};

// ---------------------------------------------------------------- placing

PhysicsBody* PhysicsWorld::Impl::FindBody(const PhysicsCollider& c) const {
    // Bullet's plane shape is infinite and meant for static objects, so it never becomes part of a
    // body.
    if (c.desc.shape == Collider::Shape::Plane) return nullptr;
    for (const SceneObject* o = &c.collider->Owner(); o; o = o->ParentObject()) {
        // A Rigidbody has state only between AddBody and RemoveBody. One without it is passed over
        // and the search goes on upwards.
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->state_) return rb->state_;
    }
    return nullptr;
}

void PhysicsWorld::Impl::Unplace(PhysicsCollider& c, bool rebuild) {
    if (c.object) {
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    PhysicsBody* body = c.body;
    // Has to be worked out before the link and the index are cleared below.
    bool part = body && c.childIndex >= 0;
    c.body = nullptr;
    c.tag.body = nullptr;
    c.placed = false;
    c.childIndex = -1;
    if (!part) return;
    std::erase(body->parts, &c);
    if (rebuild) {
        RebuildBody(*body);
    } else {
        // The body's shape still refers to this part, so SyncBody rebuilds it at the next step or
        // query, before Bullet uses it.
        body->stale = true;
    }
}

void PhysicsWorld::Impl::Place(PhysicsCollider& c, PhysicsBody* target) {
    // Comes first so that the old object is gone, or the old body rebuilt without this part,
    // before the shape it used is replaced below.
    Unplace(c);
    const Transform& t = c.collider->GetTransform();
    c.desc = c.collider->Describe();
    c.scale = t.LossyScale();
    c.seenVersion = t.Version();
    c.shape = BuildShape(c.desc, c.scale);
    c.body = target;
    c.tag = {&c, target};
    c.placed = true;
    // A solid on a body gets no object of its own: its shape joins the body's, and RebuildBody
    // works out its index and local pose.
    if (target && !c.desc.isTrigger) {
        target->parts.push_back(&c);
        RebuildBody(*target);
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(ColliderPose(c));
    c.object->setFriction(c.desc.friction);
    c.object->setRestitution(c.desc.bounciness);
    c.object->setUserPointer(&c.tag);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still generates contact points for such an object, which CollectContacts needs, but
    // does not push anything apart.
    if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // A trigger riding a body moves every step; static things sleep until a scene moves them.
    c.object->forceActivationState(target ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // PairFilter ignores the group; it is there for the rays, which use it to skip triggers.
    int group =
        c.desc.isTrigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter;
    world.addCollisionObject(c.object.get(), group, btBroadphaseProxy::AllFilter);
}

// Derives shape, mass, flags, damping, gravity and surface values anew from the parts and the
// Rigidbody fields. The btRigidBody itself is reused, so its velocities carry over.
void PhysicsWorld::Impl::RebuildBody(PhysicsBody& b) {
    b.stale = false;
    btRigidBody& body = *b.body;
    // Taking the body out and adding it again at the end makes the broadphase form its pairs
    // afresh, so PairFilter judges them by the new parameters.
    if (body.getBroadphaseHandle()) world.removeRigidBody(&body);
    const Transform& bodyTransform = b.rb->GetTransform();
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    // One centred solid on the body's own object needs no offset, so its shape serves directly.
    // Any other arrangement, including no parts at all, gets a compound.
    bool single = b.parts.size() == 1 && &b.parts[0]->collider->GetTransform() == &bodyTransform &&
                  b.parts[0]->desc.center == Vec3(0, 0, 0);
    if (single) {
        shape = b.parts[0]->shape.get();
        b.parts[0]->childIndex = 0;
        b.parts[0]->localPose.setIdentity();
    } else {
        compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < b.parts.size(); ++i) {
            PhysicsCollider& part = *b.parts[i];
            // Must equal the position in `parts`, because Resolve uses Bullet's child index to
            // look up the part there.
            part.childIndex = static_cast<int>(i);
            part.localPose = PoseInBody(part);
            compound->addChildShape(part.localPose, part.shape.get());
        }
        shape = compound.get();
    }
    // The body is switched to the new shape before the assignment below frees the old compound.
    body.setCollisionShape(shape);
    b.compound = std::move(compound);

    b.params = ParamsOf(*b.rb);
    const BodyParams& p = b.params;
    // Bullet expects zero mass for a body it does not move by forces. For the others, the small
    // minimum keeps the inverse mass finite.
    float mass = p.isKinematic ? 0.0f : std::max(p.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!p.isKinematic) {
        if (b.parts.empty()) {
            // A cube with sides of 1 has inertia m / 12 * (1 + 1) = m / 6 about each axis; a mass
            // of 3 gives 0.5.
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // as a unit cube
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // Read after setMassProps, which marks a body of zero mass as static; that mark is removed
    // here and a kinematic body gets its own.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (p.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
    float dt = FixedStep();
    body.setDamping(DampingFor(p.drag, dt), DampingFor(p.angularDrag, dt));
    body.setAngularFactor(btVector3(p.freezeX ? 0 : 1, p.freezeY ? 0 : 1, p.freezeZ ? 0 : 1));
    // The flag has to be right before addRigidBody, which gives the world's gravity to bodies
    // without it. Setting zero gravity also clears what an earlier build may have left on the
    // body.
    if (p.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const PhysicsCollider* first = b.parts.empty() ? nullptr : b.parts.front();
    body.setFriction(first ? first->desc.friction : 0.6f);
    body.setRestitution(first ? first->desc.bounciness : 0.0f);
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::Sync(bool fields) {
    // Placement comes before the other checks so that these see current links between bodies and
    // colliders. Only colliders that are unplaced or have changed body are placed again.
    if (topologyDirty) {
        topologyDirty = false;
        for (size_t i = 0; i < colliders.size(); ++i) {
            PhysicsCollider& c = *colliders[i];
            PhysicsBody* target = FindBody(c);
            if (!c.placed || target != c.body) Place(c, target);
        }
    }
    for (auto& b : bodies) SyncBody(*b, fields);
    // Most colliders neither move nor change: keep their check to a compare or two.
    for (auto& entry : colliders) {
        PhysicsCollider& c = *entry;
        // With `fields` false an edited field waits for the next step, though a move is still
        // taken over. Place also records the transform version, so the second branch is not needed
        // after it.
        if (fields && !(c.collider->Describe() == c.desc)) {
            Place(c, FindBody(c));
        } else if (c.transform->Version() != c.seenVersion) {
            SyncCollider(c);
        }
    }
}

void PhysicsWorld::Impl::SyncBody(PhysicsBody& b, bool fields) {
    if (b.stale || (fields && ParamsOf(*b.rb) != b.params)) RebuildBody(b);
    const Transform& t = b.rb->GetTransform();
    // WriteBack stores the version after its own writes, so a pose that came from the simulation
    // does not come back as a move by the scene.
    if (t.Version() == b.seenVersion) return;
    b.seenVersion = t.Version();
    btTransform pose = PoseOf(t);
    btRigidBody& body = *b.body;
    if (pose == body.getWorldTransform()) return;
    // Code moved the object: the body goes there. A kinematic body keeps its previous pose
    // for the step, which turns the move into its velocity.
    body.setWorldTransform(pose);
    // With the previous pose set to the new one, a dynamic body is teleported and gains no
    // velocity from the jump.
    if (!b.params.isKinematic) body.setInterpolationWorldTransform(pose);
    b.written = pose;
    // Updates the broadphase at once, so that a ray cast before the next step finds the body in
    // its new place.
    world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::SyncCollider(PhysicsCollider& c) {
    const Transform& t = *c.transform;
    c.seenVersion = t.Version();
    PhysicsBody* target = FindBody(c);
    // The scale is built into the shape, so a new scale, like a new body, needs a full placement.
    if (target != c.body || t.LossyScale() != c.scale) {
        Place(c, target);
        return;
    }
    // A collider with its own object is moved in the world; a compound part is moved only when its
    // pose within the body differs. A part used directly, without a compound, shares the body's
    // transform, which SyncBody has already handled.
    if (c.object) {
        btTransform pose = ColliderPose(c);
        if (pose == c.object->getWorldTransform()) return;
        c.object->setWorldTransform(pose);
        world.updateSingleAabb(c.object.get());
    } else if (c.body && c.body->compound) {
        btTransform local = PoseInBody(c);
        if (local == c.localPose) return;
        c.localPose = local;
        c.body->compound->updateChildTransform(c.childIndex, local);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& b : bodies) {
        // The scene drives a kinematic body, so its pose is never written back.
        if (b->params.isKinematic) continue;
        const btTransform& pose = b->body->getWorldTransform();
        Transform& t = b->rb->GetTransform();
        // The version counts too: if something else has moved the transform since it was last
        // seen, the simulated pose is written again even though the body is at rest.
        if (pose == b->written && t.Version() == b->seenVersion) continue;
        b->written = pose;
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read after the write, so that the next SyncBody does not take this change for one made
        // by the scene.
        b->seenVersion = t.Version();
    }
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::Impl::Observe(PhysicsCollider& c0, PhysicsCollider& c1, bool touching,
                                 uint64_t step) {
    // Sorting by id gives a pair one key whichever way round Bullet reports it: (5, 2) and (2, 5)
    // both become (2, 5).
    PhysicsCollider* lo = c0.id < c1.id ? &c0 : &c1;
    PhysicsCollider* hi = lo == &c0 ? &c1 : &c0;
    PairKey key{lo->id, hi->id};
    auto it = pairs.find(key);
    if (it == pairs.end()) {
        // Points just outside the surface do not start anything.
        if (!touching) return;
        ContactPair p;
        p.a = lo->collider;
        p.b = hi->collider;
        p.trigger = lo->desc.isTrigger || hi->desc.isTrigger;
        p.serial = nextSerial++;
        it = pairs.emplace(key, std::move(p)).first;
    }
    it->second.presentStep = step;
    if (touching) it->second.touchStep = step;
}

// Works in two passes: the manifolds stamp their pairs with the current step, then a sweep over
// the pairs compares stamps to start, continue or end each one.
void PhysicsWorld::Impl::CollectContacts(uint64_t step, std::vector<ContactEvent>& out) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1) continue;
        // Points of one manifold can belong to different parts of a compound, so they are sorted
        // by child index. Otherwise the manifold is a single pair, and one touching point settles
        // it.
        bool perPoint =
            (!t0->collider && t0->body->compound) || (!t1->collider && t1->body->compound);
        if (!perPoint) {
            PhysicsCollider* c0 = Resolve(*t0, -1);
            PhysicsCollider* c1 = Resolve(*t1, -1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool touching = false;
            for (int j = 0; j < points && !touching; ++j)
                touching = m->getContactPoint(j).getDistance() <= 0;
            Observe(*c0, *c1, touching, step);
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            PhysicsCollider* c0 = Resolve(*t0, pt.m_index0);
            PhysicsCollider* c1 = Resolve(*t1, pt.m_index1);
            if (c0 && c1 && c0 != c1) Observe(*c0, *c1, pt.getDistance() <= 0, step);
        }
    }
    // A pair stays in contact while its points last, so a body resting on a surface does
    // not flicker in and out as it settles.
    for (auto it = pairs.begin(); it != pairs.end();) {
        ContactPair& p = it->second;
        // A point at distance 0 in step 10 starts the pair; points only at 0.01 in step 11 keep it
        // going through presentStep; no points in step 12 end it.
        bool now = p.touchStep == step || (p.active && p.presentStep == step);
        if (now && !p.active) {
            p.active = true;
            out.push_back(MakeEvent(
                p.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, it->first, p));
        } else if (now && p.trigger) {
            out.push_back(MakeEvent(ContactKind::TriggerStay, it->first, p));
        } else if (!now) {
            // Solid pairs end silently, as there is no exit event for them. The trigger's exit is
            // made before the erase, because it reads the pair.
            if (p.active && p.trigger)
                out.push_back(MakeEvent(ContactKind::TriggerExit, it->first, p));
            it = pairs.erase(it);
            continue;
        }
        ++it;
    }
}

ContactEvent PhysicsWorld::Impl::MakeEvent(ContactKind kind, const PairKey& key,
                                           const ContactPair& p) const {
    ContactEvent e{kind, key, p.serial, p.a, p.b, {}, {}};
    auto hearers = [](Collider* c, Ref<SceneObject>* out) {
        if (!c) return;
        out[0] = &c->Owner();
        PhysicsCollider* state = c->state_;
        // The body's object is added only when it differs from the collider's, or the same
        // components would be told twice.
        if (state && state->body && &state->body->rb->Owner() != &c->Owner())
            out[1] = &state->body->rb->Owner();
    };
    hearers(p.a.Get(), e.hearA);
    hearers(p.b.Get(), e.hearB);
    return e;
}

namespace {

void Notify(SceneObject& object, ContactKind kind, Collider& other) {
    // Handlers may add components (appended) or destroy some (at the end of the frame), so
    // walk by index over the live list.
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Checked just before each call, since a handler that ran earlier in this loop may have
        // disabled the component.
        if (!c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case ContactKind::TriggerEnter:
                Runtime::Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case ContactKind::TriggerStay:
                Runtime::Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                break;
            case ContactKind::TriggerExit:
                Runtime::Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
            case ContactKind::CollisionEnter:
                Runtime::Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(other); });
                break;
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::Deliver(const ContactEvent& e) {
    // An exit skips this check because its pair has been erased by the time it is delivered.
    if (e.kind != ContactKind::TriggerExit) {
        // An earlier handler may have ended the pair (by disabling a collider, say).
        auto it = pairs.find(e.key);
        if (it == pairs.end() || it->second.serial != e.serial || !it->second.active) return;
    }
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    // If either collider is gone there is nothing valid to pass to the other side, so the event is
    // dropped.
    if (!a || !b) return;
    ++delivering;
    for (const auto& hearer : e.hearA)
        if (SceneObject* o = hearer.Get()) Notify(*o, e.kind, *b);
    for (const auto& hearer : e.hearB)
        if (SceneObject* o = hearer.Get()) Notify(*o, e.kind, *a);
    --delivering;
    // Only the outermost delivery goes on to the deferred exits; a nested one leaves them until
    // the hearers above it have been told.
    if (delivering > 0) return;
    while (!deferredExits.empty()) {
        std::vector<ContactEvent> exits;
        // Swapped out before the walk, because a handler of one of these exits may defer more; the
        // loop runs until none are left.
        exits.swap(deferredExits);
        for (const ContactEvent& exit : exits) Deliver(exit);
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// The components can outlive the world, so their pointers into it are cleared. Velocities are
// saved in the Rigidbody, from which AddBody would restore them.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl_->colliders) {
        c->collider->world_ = nullptr;
        c->collider->state_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
        b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        b->rb->world_ = nullptr;
        b->rb->state_ = nullptr;
    }
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    // Bullet passes the new value on to bodies already in the world, except those flagged to
    // ignore world gravity.
    impl_->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync(true);
}

void PhysicsWorld::OnFixedStep(float dt) {
    impl_->Sync(true);
    // With zero substeps Bullet advances once by exactly dt, without gathering leftover time or
    // interpolating poses.
    impl_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    // Comes before any event is delivered, so that handlers see the transforms this step produced.
    impl_->WriteBack();
    // Handlers may cause contacts of their own (exits of a collider they disable): take the
    // buffer out so that nothing they do reaches into this list.
    std::vector<ContactEvent> events;
    events.swap(impl_->eventBuffer);
    impl_->CollectContacts(steps_, events);
    for (const ContactEvent& e : events) impl_->Deliver(e);
    // Emptied and swapped back only to keep its memory for the next step.
    events.clear();
    impl_->eventBuffer.swap(events);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, int layerMask) {
    float length = glm::length(direction);
    // The negated tests refuse NaN as well as a zero direction or a distance that is not positive.
    // `hit` is not written before a hit is certain.
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    // With a unit direction, the hit fraction times the reach is a true distance: an infinite
    // maxDistance becomes 10000, and a fraction of 0.0003 is then 3 units away.
    Vec3 dir = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    impl_->Sync(false);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCollector ray(layerMask, false);
    impl_->world.rayTest(from, to, ray);
    if (ray.hits.empty()) return false;
    const RayCollector::Hit& h = ray.hits.front();
    hit.collider = h.collider->collider;
    hit.object = &h.collider->collider->Owner();
    hit.point = FromBt(from.lerp(to, h.fraction));
    // A normal close to zero cannot be normalised without dividing by almost nothing, so it is
    // passed on as it is.
    hit.normal = FromBt(h.normal.fuzzyZero() ? h.normal : h.normal.normalized());
    hit.distance = h.fraction * reach;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, int layerMask) {
    std::vector<RaycastHit> result;
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return result;
    Vec3 dir = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    impl_->Sync(false);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCollector ray(layerMask, true);
    impl_->world.rayTest(from, to, ray);
    // Bullet reports hits in the order it visits objects, not by distance.
    std::stable_sort(ray.hits.begin(), ray.hits.end(),
                     [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    for (const auto& h : ray.hits) {
        RaycastHit r;
        r.collider = h.collider->collider;
        r.object = &h.collider->collider->Owner();
        r.point = FromBt(from.lerp(to, h.fraction));
        r.normal = FromBt(h.normal.fuzzyZero() ? h.normal : h.normal.normalized());
        r.distance = h.fraction * reach;
        result.push_back(r);
    }
    return result;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    // A second call for a registered collider changes nothing. A first call only records it; the
    // shape is built and placed by the next Sync.
    if (collider.state_) return;
    auto c = std::make_unique<PhysicsCollider>();
    c->collider = &collider;
    c->transform = &collider.GetTransform();
    c->id = impl_->nextId++;
    c->index = impl_->colliders.size();
    collider.state_ = c.get();
    collider.world_ = this;
    impl_->colliders.push_back(std::move(c));
    impl_->topologyDirty = true;
}

// `notify` false ends contacts without events and leaves the body to be rebuilt later, so no
// handler runs and no other component's transform is read.
void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    PhysicsCollider* c = collider.state_;
    if (!c) return;
    std::vector<ContactEvent> exits;
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        if (it->first.first != c->id && it->first.second != c->id) {
            ++it;
            continue;
        }
        // Made while the collider still has its state and body, from which MakeEvent finds the
        // hearers; Unplace below cuts that link.
        if (notify && it->second.active && it->second.trigger)
            exits.push_back(impl_->MakeEvent(ContactKind::TriggerExit, it->first, it->second));
        it = impl_->pairs.erase(it);
    }
    impl_->Unplace(*c, notify);
    collider.state_ = nullptr;
    collider.world_ = nullptr;
    auto& list = impl_->colliders;
    size_t index = c->index;
    // The last record fills the gap and takes over its index: removing 1 out of 0 to 3 moves
    // record 3 to slot 1. Removing the last one swaps it with itself. The pop then frees `c`,
    // which must not be used afterwards.
    std::swap(list[index], list.back());
    list[index]->index = index;
    list.pop_back();
    // When a handler caused the removal, the exits wait for the delivery under way; otherwise they
    // go out before this returns.
    if (impl_->delivering > 0) {
        for (ContactEvent& e : exits) impl_->deferredExits.push_back(std::move(e));
        return;
    }
    for (const ContactEvent& e : exits) impl_->Deliver(e);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.state_) return;
    auto b = std::make_unique<PhysicsBody>();
    b->rb = &rb;
    b->index = impl_->bodies.size();
    b->tag = {nullptr, b.get()};
    // Bullet's construction info is given an empty shape and a mass of 1 to begin with;
    // RebuildBody replaces both below.
    b->compound = std::make_unique<btCompoundShape>();
    // No motion state is given, because SyncBody and WriteBack exchange poses with the transform
    // directly.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->tag);
    const Transform& t = rb.GetTransform();
    b->written = PoseOf(t);
    b->seenVersion = t.Version();
    b->body->setWorldTransform(b->written);
    b->body->setInterpolationWorldTransform(b->written);
    // Brings back the velocities the Rigidbody kept while it had no body.
    b->body->setLinearVelocity(ToBt(rb.velocity_));
    b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.state_ = b.get();
    rb.world_ = this;
    PhysicsBody& ref = *b;
    impl_->bodies.push_back(std::move(b));
    // Joins the world now, so its velocity can be read and written at once; its colliders
    // join it at the next step or query.
    impl_->RebuildBody(ref);
    impl_->topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    PhysicsBody* b = rb.state_;
    if (!b) return;
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    // Its colliders become static at the next step or query.
    for (auto& c : impl_->colliders) {
        if (c->body != b) continue;
        // Only triggers riding the body have an object here; solid parts live in the body's shape,
        // which leaves the world with the body below.
        if (c->object) {
            impl_->world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->body = nullptr;
        c->tag.body = nullptr;
        c->childIndex = -1;
        // Makes the next Sync place the collider again, on a body further up if there is one.
        c->placed = false;
    }
    impl_->world.removeRigidBody(b->body.get());
    rb.state_ = nullptr;
    rb.world_ = nullptr;
    auto& list = impl_->bodies;
    size_t index = b->index;
    std::swap(list[index], list.back());
    list[index]->index = index;
    list.pop_back();
    impl_->topologyDirty = true;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
    // Reads the link that Place made, so a newly added collider reports no body until the next
    // step or query.
    return collider.state_ && collider.state_->body ? collider.state_->body->rb : nullptr;
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
    // The Rigidbody must be registered: its state is used without a check, here and in the two
    // setters below.
    const btRigidBody& body = *rb.state_->body;
    return FromBt(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vec3& velocity, bool angular) {
    btRigidBody& body = *rb.state_->body;
    if (angular) {
        body.setAngularVelocity(ToBt(velocity));
    } else {
        body.setLinearVelocity(ToBt(velocity));
    }
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vec3& force, int mode) {
    // The fields as they are now: the body takes them over before the step these act in.
    btRigidBody& body = *rb.state_->body;
    if (rb.isKinematic) return;
    // The same minimum as in RebuildBody, so that a force scaled by mass is divided by the same
    // mass again.
    float mass = std::max(rb.mass, 1e-6f);
    // The first two modes add to a force that acts over the next step; the last two change the
    // velocity at once. With mass 2, a value of 10 and a step of 0.02, the velocity gains 0.1 for
    // Force, 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange.
    switch (static_cast<ForceMode>(mode)) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force / mass));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
            break;
    }
}

PhysicsWorld& AddPhysics(Runtime& runtime) {
    if (auto* existing = runtime.GetSubsystem<PhysicsWorld>()) return *existing;
    PhysicsWorld& world = runtime.AddSubsystem<PhysicsWorld>();
    // Picks up components enabled before the world existed. Their order does not matter, because
    // colliders are matched to bodies only at the next Sync.
    runtime.ForEachObject([&world](SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                world.AddBody(*rb);
            } else if (auto* collider = dynamic_cast<Collider*>(c.get())) {
                world.AddCollider(*collider);
            }
        }
    });
    return world;
}

}  // namespace Engine
