#pragma once
// The enabled components of one render type on active objects, in the order they were
// enabled. Components join in OnEnable and leave in OnDisable and in their destructor (a
// runtime that goes away frees its objects without disabling them first), so the list never
// holds a freed component.

#include <algorithm>
#include <vector>

namespace Engine {

template <class T>
class EnabledList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace Engine
