#pragma once
// Typed list assets shared by scenes (clips, texts, camera filters).
//
// Item_Get(index) wraps the index around the list (5 of 4 elements gives element 1); the
// remainder keeps the sign of the index, so a negative index, or any index on an empty
// list, is outside the list and throws std::out_of_range. Item_GetRandom() on an empty list
// gives the type's empty value instead of failing.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace Dusklore {

// The text an element is looked up by in Item_Get(name).
inline std::string ListTextForm(const std::string& s) { return s; }
inline std::string ListTextForm(const std::shared_ptr<Engine::Asset>& a) {
    if (!a) return {};
    auto slash = a->path.find_last_of('/');
    return slash == std::string::npos ? a->path : a->path.substr(slash + 1);
}
template <class A>
    requires std::is_base_of_v<Engine::Asset, A>
std::string ListTextForm(const std::shared_ptr<A>& a) {
    return ListTextForm(std::static_pointer_cast<Engine::Asset>(a));
}

template <class T>
class ScriptableList : public Engine::Asset {
public:
    std::string Description = "Store a List of Data";

    int Count() const { return static_cast<int>(Data.size()); }
    const std::vector<T>& CurrentData() const { return Data; }
    void SetCurrentData(std::vector<T> data) { Data = std::move(data); }

    virtual T Item_GetRandom() const {
        if (Data.empty()) return T{};
        return Data[Engine::Random::Range(0, Count())];
    }
    virtual T Item_Get(int index) const {
        if (Data.empty()) throw std::out_of_range("Item_Get on an empty list");
        int i = index % Count();
        if (i < 0) throw std::out_of_range("Item_Get index " + std::to_string(index) + " is outside the list");
        return Data[i];
    }
    virtual T Item_GetFirst() const {
        if (Data.empty()) throw std::out_of_range("Item_GetFirst on an empty list");
        return Data[0];
    }
    virtual T Item_Get(const std::string& name) const {
        for (const T& item : Data)
            if (ListTextForm(item) == name) return item;
        return T{};
    }

    // Registers a concrete list type with its authored fields.
    template <class Concrete>
    static void RegisterAs(Engine::Registry& r, std::string name) {
        r.Asset<Concrete>(std::move(name))
            .Field("Description", static_cast<std::string Concrete::*>(&ScriptableList::Description))
            .Field("Data", static_cast<std::vector<T> Concrete::*>(&ScriptableList::Data));
    }

protected:
    std::vector<T> Data;
};

// The same list with its elements public, for code that fills them directly.
template <class T>
class SerializeRefferenceScriptableList : public ScriptableList<T> {
public:
    using ScriptableList<T>::Data;
};

class AudioClipList final : public ScriptableList<std::shared_ptr<Engine::AudioClip>> {};
class StringVarList final : public ScriptableList<std::string> {};

// A set filled at run time; an item is held at most once.
template <class T>
class RuntimeSet : public Engine::Asset {
public:
    std::vector<T> Items;

    void Add(const T& thing) {
        for (auto& i : Items)
            if (i == thing) return;
        Items.push_back(thing);
    }
    void Remove(const T& thing) {
        for (auto it = Items.begin(); it != Items.end(); ++it) {
            if (*it == thing) {
                Items.erase(it);
                return;
            }
        }
    }
    void Clear() { Items.clear(); }
};

}  // namespace Dusklore
