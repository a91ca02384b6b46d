/*
 * Gives each object an increasing id and a shared life flag cleared on destruction.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<LifeBlock>()), instanceId_(nextInstanceId++) {}

Object::~Object() { life_->alive = false; }

}  // namespace Engine
