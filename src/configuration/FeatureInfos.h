#pragma once
// The value types every part uses to talk about features: a feature or feature set together
// with its data-document record. Identity is the id text alone, so sets and maps keyed by these
// types behave as sets and maps of ids, and an id converts to a lookup key directly.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Object.h"
#include "Render/Texture2D.h"
#include "data/TalvexData.h"

namespace Talvex::Configuration {

struct FeatureSetInfos {
    std::string uid;
    // None when the document has no set with this id.
    std::shared_ptr<const Data::Data_FeatureSet> featureSetData;

    FeatureSetInfos() = default;
    FeatureSetInfos(std::string id) : uid(std::move(id)) {}
    FeatureSetInfos(const char* id) : uid(id ? id : "") {}
    FeatureSetInfos(std::string id, std::shared_ptr<const Data::Data_FeatureSet> data)
        : uid(std::move(id)), featureSetData(std::move(data)) {}

    operator const std::string&() const { return uid; }
    const std::string& ToString() const { return uid; }

    friend bool operator==(const FeatureSetInfos& a, const FeatureSetInfos& b) { return a.uid == b.uid; }
    friend std::ostream& operator<<(std::ostream& os, const FeatureSetInfos& s) { return os << s.uid; }
};

struct FeatureInfos {
    std::string uid;
    FeatureSetInfos featureSet;
    // The document's record; a hidden placeholder when the document lacks the feature.
    std::shared_ptr<const Data::Data_Feature> featureData;
    Engine::Handle<Render::Texture2D> thumbnail;

    FeatureInfos() = default;
    FeatureInfos(std::string id) : uid(std::move(id)) {}
    FeatureInfos(const char* id) : uid(id ? id : "") {}
    FeatureInfos(std::string id, FeatureSetInfos set, std::shared_ptr<const Data::Data_Feature> data,
                 Engine::Handle<Render::Texture2D> thumb = nullptr)
        : uid(std::move(id)), featureSet(std::move(set)), featureData(std::move(data)), thumbnail(thumb) {}

    operator const std::string&() const { return uid; }
    const std::string& ToString() const { return uid; }

    friend bool operator==(const FeatureInfos& a, const FeatureInfos& b) { return a.uid == b.uid; }
    friend std::ostream& operator<<(std::ostream& os, const FeatureInfos& f) { return os << f.uid; }
};

// A set of values keyed by their `uid` that enumerates in insertion order. Small sets (the usual
// case: a handful of selected features) are searched linearly; larger ones get a hash index.
template <class T>
class InsertionOrderedSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    InsertionOrderedSet() = default;
    InsertionOrderedSet(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }

    // False when an item with the same id is already there (the first one stays).
    bool Add(const T& item) {
        if (Contains(item.uid)) return false;
        items_.push_back(item);
        if (indexed_) index_.emplace(items_.back().uid, items_.size() - 1);
        else if (items_.size() > kLinearLimit) BuildIndex();
        return true;
    }
    bool Remove(std::string_view uid) {
        const std::size_t i = IndexOf(uid);
        if (i == npos) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        if (indexed_) BuildIndex();
        return true;
    }
    bool Contains(std::string_view uid) const { return IndexOf(uid) != npos; }
    // The stored item with this id, or null.
    const T* Find(std::string_view uid) const {
        const std::size_t i = IndexOf(uid);
        return i == npos ? nullptr : &items_[i];
    }
    void Clear() {
        items_.clear();
        index_.clear();
        indexed_ = false;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

    // Same ids in the same order.
    friend bool operator==(const InsertionOrderedSet& a, const InsertionOrderedSet& b) { return a.items_ == b.items_; }

private:
    static constexpr std::size_t kLinearLimit = 16;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::size_t IndexOf(std::string_view uid) const {
        if (indexed_) {
            auto it = index_.find(uid);
            return it == index_.end() ? npos : it->second;
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].uid == uid) return i;
        return npos;
    }
    void BuildIndex() {
        index_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].uid, i);
        indexed_ = true;
    }

    std::vector<T> items_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
    bool indexed_ = false;
};

using FeatureInfosSet = InsertionOrderedSet<FeatureInfos>;

}  // namespace Talvex::Configuration

template <>
struct std::hash<Talvex::Configuration::FeatureInfos> {
    std::size_t operator()(const Talvex::Configuration::FeatureInfos& f) const noexcept {
        return std::hash<std::string>{}(f.uid);
    }
};

template <>
struct std::hash<Talvex::Configuration::FeatureSetInfos> {
    std::size_t operator()(const Talvex::Configuration::FeatureSetInfos& s) const noexcept {
        return std::hash<std::string>{}(s.uid);
    }
};
