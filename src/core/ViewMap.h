#pragma once
// A hash table keyed by views into text someone else owns, for the caches of ids read at every
// start-up (the data manager's, the product framework's variants): one flat array of slots probed
// linearly, so an entry costs no allocation of its own and a lookup touches one or two cache
// lines. Keys are never removed; clear() empties it and keeps the slots. KeyText holds copies of
// keys that nobody else keeps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvex {

namespace Hashing {

inline std::uint64_t MixHash(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t Read8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline std::uint64_t Read4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Keys and field names are short: compared as two overlapping words rather than through a call.
inline bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8 && n <= 16) {
        std::uint64_t p0, p1, q0, q1;
        std::memcpy(&p0, p, 8);
        std::memcpy(&q0, q, 8);
        std::memcpy(&p1, p + n - 8, 8);
        std::memcpy(&q1, q + n - 8, 8);
        return ((p0 ^ q0) | (p1 ^ q1)) == 0;
    }
    if (n >= 4 && n < 8) {
        std::uint32_t p0, p1, q0, q1;
        std::memcpy(&p0, p, 4);
        std::memcpy(&q0, q, 4);
        std::memcpy(&p1, p + n - 4, 4);
        std::memcpy(&q1, q + n - 4, 4);
        return ((p0 ^ q0) | (p1 ^ q1)) == 0;
    }
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] != q[i]) return false;
        }
        return true;
    }
    return std::memcmp(p, q, n) == 0;
}

// Multiply-and-fold over 8-byte words; the tail is read as overlapping words so that short
// keys (most ids) take no byte loop.
inline std::uint64_t HashText(std::string_view text) {
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = k0 ^ (n * k2);
    std::uint64_t a = 0, b = 0;
    if (n > 16) {
        while (n > 16) {
            h = MixHash(Read8(p) ^ k1, Read8(p + 8) ^ h);
            p += 16;
            n -= 16;
        }
        a = Read8(p + n - 16);
        b = Read8(p + n - 8);
    } else if (n >= 8) {
        a = Read8(p);
        b = Read8(p + n - 8);
    } else if (n >= 4) {
        a = Read4(p);
        b = Read4(p + n - 4);
    } else if (n > 0) {
        a = (static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
            (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
    }
    return MixHash(a ^ k1, b ^ h);
}

}  // namespace Hashing

// Copies of many keys in a few blocks, for a ViewMap over keys nobody else keeps: ten thousand
// ids cost a few allocations rather than one each. A view stays valid until clear(), also when
// the holder is moved; it cannot be copied, as a copy's views would still see the original.
class KeyText {
public:
    std::string_view Add(std::string_view key) {
        if (key.size() > capacity_ - used_) {
            capacity_ = std::max(kBlock, key.size());
            blocks_.push_back(std::make_unique<char[]>(capacity_));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        if (!key.empty()) std::memcpy(at, key.data(), key.size());
        used_ += key.size();
        return {at, key.size()};
    }
    void clear() {
        blocks_.clear();
        used_ = capacity_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0, capacity_ = 0;
};

template <class T>
class ViewMap {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Room for `count` entries without growing.
    void reserve(std::size_t count) {
        if (Fits(count)) return;
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        Rehash(capacity);
    }

    void clear() {
        if (size_ == 0) return;
        if constexpr (std::is_trivially_copyable_v<Slot>) {
            // Plain slots are emptied in one sweep rather than tested one by one.
            std::fill(slots_.begin(), slots_.end(), Slot{});
        } else {
            for (Slot& slot : slots_) {
                if (slot.hash != 0) slot = Slot{};
            }
        }
        size_ = 0;
    }

    // Adds `key` with a value made from `args` unless it is there; the first entry of a key stays.
    template <class... Args>
    std::pair<T*, bool> try_emplace(std::string_view key, Args&&... args) {
        if (!Fits(size_ + 1)) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const std::uint64_t hash = Hash(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.hash == 0) {
                slot.hash = hash;
                slot.key = key;
                slot.value = T(std::forward<Args>(args)...);
                ++size_;
                return {&slot.value, true};
            }
            if (slot.hash == hash && Hashing::SameText(slot.key, key)) return {&slot.value, false};
        }
    }

    // The value of `key`, or null.
    const T* find(std::string_view key) const {
        if (size_ == 0) return nullptr;
        const std::uint64_t hash = Hash(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.hash == 0) return nullptr;
            if (slot.hash == hash && Hashing::SameText(slot.key, key)) return &slot.value;
        }
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Starts loading the slot `key` hashes to, so that a find a little later does not wait on
    // memory; for walks that look up many keys of a large table one after another.
    void prefetch(std::string_view key) const {
        if (size_ == 0) return;
        __builtin_prefetch(&slots_[Hash(key) & (slots_.size() - 1)]);
    }

private:
    // A hash of 0 marks a free slot.
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view key;
        T value{};
    };

    static std::uint64_t Hash(std::string_view key) {
        const std::uint64_t hash = Hashing::HashText(key);
        return hash != 0 ? hash : 1;
    }

    // At most half full, so probe runs stay short.
    bool Fits(std::size_t count) const { return count * 2 <= slots_.size(); }

    void Rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        const std::size_t mask = capacity - 1;
        for (Slot& slot : old) {
            if (slot.hash == 0) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].hash != 0) i = (i + 1) & mask;
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace Talvex
