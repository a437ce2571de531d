#pragma once
// The texts of a data document. A record's text is a `Text`: a view into a TextStore that the
// document owns, so a document's texts cost one allocation and one free instead of one each.
//
// A Text is valid as long as its document (the TalvexData holding the store) lives. Records are
// handed out as shared pointers into their document, which keep it; whatever is kept past the
// document in some other form is copied into a std::string (a Text converts to one implicitly).
// A Text is also made from a string literal, which lives for ever (defaults, tests).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex::Data {

class Text {
public:
    constexpr Text() = default;
    // Only from literals: a Text never points into a temporary string.
    template <std::size_t N>
    constexpr Text(const char (&literal)[N]) : data_(literal), size_(static_cast<std::uint32_t>(N - 1)) {}

    constexpr const char* data() const { return data_; }
    // Texts from a store and from literals end with a NUL.
    constexpr const char* c_str() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr std::size_t length() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* begin() const { return data_; }
    constexpr const char* end() const { return data_ + size_; }
    constexpr char operator[](std::size_t i) const { return data_[i]; }
    constexpr std::string_view view() const { return {data_, size_}; }
    std::string str() const { return std::string(data_, size_); }

    constexpr operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }

    std::size_t find(std::string_view what, std::size_t from = 0) const { return view().find(what, from); }
    std::size_t find(char what, std::size_t from = 0) const { return view().find(what, from); }
    std::size_t rfind(std::string_view what, std::size_t from = std::string_view::npos) const {
        return view().rfind(what, from);
    }
    std::size_t rfind(char what, std::size_t from = std::string_view::npos) const { return view().rfind(what, from); }
    bool starts_with(std::string_view what) const { return view().starts_with(what); }
    bool ends_with(std::string_view what) const { return view().ends_with(what); }
    std::string_view substr(std::size_t from, std::size_t count = std::string_view::npos) const {
        return view().substr(from, count);
    }

    friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend constexpr bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const Text& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend constexpr auto operator<=>(const Text& a, const Text& b) { return a.view() <=> b.view(); }
    friend std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

private:
    friend class TextStore;
    constexpr Text(const char* data, std::uint32_t size) : data_(data), size_(size) {}

    const char* data_ = "";
    std::uint32_t size_ = 0;
};

inline std::string operator+(std::string a, const Text& b) { return std::move(a.append(b.view())); }
inline std::string operator+(const char* a, const Text& b) { return std::string(a) + b; }
inline std::string operator+(const Text& a, std::string_view b) { return a.str().append(b); }

// Holds the texts of one document: a few large blocks filled one after the other. Texts are
// never freed alone; the store lets all of them go at once.
class TextStore {
public:
    // `expected` is about the bytes the texts will take (the document's size is an upper bound
    // for the texts read from it): the first block is that large.
    explicit TextStore(std::size_t expected) : next_(expected) {}
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    Text Keep(std::string_view text) {
        if (text.empty()) return Text();
        const std::size_t needed = text.size() + 1;
        if (left_ < needed) Grow(needed);
        char* at = cursor_;
        text.copy(at, text.size());
        at[text.size()] = '\0';
        cursor_ += needed;
        left_ -= needed;
        return Text(at, static_cast<std::uint32_t>(text.size()));
    }

private:
    void Grow(std::size_t needed) {
        constexpr std::size_t kSmallest = 256;
        std::size_t size = next_ > needed ? next_ : needed;
        if (size < kSmallest) size = kSmallest;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        cursor_ = blocks_.back().get();
        left_ = size;
        // Texts beyond the estimate come from blocks a quarter as large, so a wrong guess wastes little.
        next_ = size / 4;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_;
};

// Allocates as std::allocator does and keeps a document's texts for as long as what it made
// lives: values read into shared pointers (content elements) are handed on alone, apart from
// the document, and their texts must go with them.
template <class T>
struct KeepingTexts {
    using value_type = T;

    explicit KeepingTexts(std::shared_ptr<TextStore> texts) : texts(std::move(texts)) {}
    template <class U>
    KeepingTexts(const KeepingTexts<U>& other) : texts(other.texts) {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U>
    friend bool operator==(const KeepingTexts& a, const KeepingTexts<U>& b) {
        return a.texts == b.texts;
    }

    std::shared_ptr<TextStore> texts;
};

// A new T that keeps `texts` (none: a plain one).
template <class T>
std::shared_ptr<T> MakeKeepingTexts(const std::shared_ptr<TextStore>& texts) {
    if (!texts) return std::make_shared<T>();
    return std::allocate_shared<T>(KeepingTexts<T>(texts));
}

}  // namespace Talvex::Data

template <>
struct std::hash<Talvex::Data::Text> {
    std::size_t operator()(const Talvex::Data::Text& text) const noexcept { return std::hash<std::string_view>{}(text.view()); }
};
