/*
 * Turns a stream of JSON events into filled C++ values. Run feeds a Machine from text through
 * nlohmann's SAX parser, while RunReplay feeds a child Machine from an already collected tree. For
 * each value the Machine takes a slot from its top frame, or the root slot when there is none, and
 * the slot's handler stores a scalar or pushes a frame for a container. While a capture frame is
 * on top, events build a JSON tree instead, which goes to FinishCapture once its outermost object
 * closes. A false return stops the reading, and the first recorded error is the one kept.
 */
#include "data/JsonReader.h"

#include <charconv>
#include <cstdio>

#include "core/ViewMap.h"

namespace Talvex::Data {

std::string ReadError::ToString() const {
    return (path.empty() ? std::string("at the document root") : "at " + path) + ": " + message;
}

// Folds A to Z by hand, so the result does not depend on the locale, and bytes outside ASCII must
// match exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace detail {
namespace {

// Keeps error messages short: 40 bytes are shown whole, while 41 are cut to the first 40 plus
// "...".
std::string Describe(const std::string& text) {
    constexpr std::size_t kShown = 40;
    std::string out = "a text \"";
    out += text.size() <= kShown ? text : text.substr(0, kShown) + "...";
    out += '"';
    return out;
}

// Escapes the two characters that JSON Pointer reserves, so a key "a/b~c" is appended as
// "/a~1b~0c".
void AppendPointerToken(std::string& path, std::string_view token) {
    path += '/';
    for (char c : token) {
        if (c == '~') {
            path += "~0";
        } else if (c == '/') {
            path += "~1";
        } else {
            path += c;
        }
    }
}

// An empty object with room for a few members: members are kept in a vector whose pairs are
// copied, not moved, when it grows (their keys are const).
nlohmann::ordered_json CollectedObject() {
    constexpr std::size_t kMembers = 4;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(kMembers);
    return object;
}

}  // namespace

// Integers of a magnitude above 2^53 may be rounded, as a double cannot hold each of them.
double JsonNumber::Value() const {
    switch (kind) {
        case Kind::Integer: return static_cast<double>(integer);
        case Kind::Unsigned: return static_cast<double>(unsignedInteger);
        case Kind::Float: break;
    }
    return floating;
}

std::string JsonNumber::Text() const {
    switch (kind) {
        case Kind::Integer: return std::to_string(integer);
        case Kind::Unsigned: return std::to_string(unsignedInteger);
        case Kind::Float: break;
    }
    // Prefers the spelling of the document, so 1.50 stays "1.50"; without it, to_chars gives the
    // shortest text that reads back as the same double.
    if (text != nullptr && !text->empty()) return *text;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, floating);
    return ec == std::errc{} ? std::string(buffer, end) : std::string{};
}

const FieldEntry* RecordTable::FindExact(std::string_view key) const {
    for (const FieldEntry& field : fields) {
        if (Hashing::SameText(field.name, key)) return &field;
    }
    return nullptr;
}

// Key calls this after FindExact has failed, so an exact name wins even over an earlier field that
// differs only in case.
const FieldEntry* RecordTable::FindFolded(std::string_view key) const {
    for (const FieldEntry& field : fields) {
        if (EqualsIgnoreAsciiCase(field.name, key)) return &field;
    }
    return nullptr;
}

// ---- default handler behaviour: a kind mismatch ----

bool ValueHandler::Null(Machine& m, void*) const { return m.Mismatch(*this, "null"); }
bool ValueHandler::Bool(Machine& m, void*, bool value) const {
    return m.Mismatch(*this, value ? "the boolean true" : "the boolean false");
}
bool ValueHandler::Number(Machine& m, void*, const JsonNumber& value) const {
    return m.Mismatch(*this, "the number " + value.Text());
}
bool ValueHandler::String(Machine& m, void*, const std::string& value) const { return m.Mismatch(*this, Describe(value)); }
bool ValueHandler::StartObject(Machine& m, void*) const { return m.Mismatch(*this, "an object"); }
bool ValueHandler::StartArray(Machine& m, void*) const { return m.Mismatch(*this, "a list"); }
// The null target is harmless because SkipHandler does not use it.
Slot ValueHandler::Append(void*) const { return Slot{nullptr, &Skip()}; }
bool ValueHandler::FinishCapture(Machine& m, void*, nlohmann::ordered_json&) const {
    return m.Fail("internal: value collected for a type without a converter");
}

bool StringHandler::Null(Machine&, void* t) const {
    static_cast<std::string*>(t)->clear();
    return true;
}
bool StringHandler::Number(Machine&, void* t, const JsonNumber& v) const {
    *static_cast<std::string*>(t) = v.Text();
    return true;
}
bool StringHandler::String(Machine&, void* t, const std::string& v) const {
    // A copy, not a move: the text is the lexer's token buffer, which keeps its capacity this way.
    *static_cast<std::string*>(t) = v;
    return true;
}

bool TextHandler::Null(Machine&, void* t) const {
    *static_cast<Text*>(t) = Text();
    return true;
}
// Goes through String so that the number's text is also kept in the store.
bool TextHandler::Number(Machine& m, void* t, const JsonNumber& v) const { return String(m, t, v.Text()); }
bool TextHandler::String(Machine& m, void* t, const std::string& v) const {
    // The store appears when a record that owns texts is started, so a Text with no such record
    // above it cannot be read.
    if (m.Texts() == nullptr) return m.Fail("internal: a text read outside of a record that keeps texts");
    *static_cast<Text*>(t) = m.Texts()->Keep(v);
    return true;
}

// Null is not overridden here or in DoubleHandler, so a JSON null for either type is reported as a
// mismatch.
bool BoolHandler::Bool(Machine&, void* t, bool v) const {
    *static_cast<bool*>(t) = v;
    return true;
}

bool DoubleHandler::Number(Machine&, void* t, const JsonNumber& v) const {
    *static_cast<double*>(t) = v.Value();
    return true;
}

bool DateTimeHandler::Null(Machine&, void* t) const {
    *static_cast<DateTime*>(t) = DateTimeMinValue;
    return true;
}
bool DateTimeHandler::String(Machine& m, void* t, const std::string& v) const {
    // The target is written only after a successful parse; a malformed date keeps the old value
    // and is quoted in the error.
    if (const auto parsed = ParseIso8601(v)) {
        *static_cast<DateTime*>(t) = *parsed;
        return true;
    }
    return m.Mismatch(*this, Describe(v));
}

bool SkipHandler::StartObject(Machine& m, void*) const {
    // The frame makes nested values skip as well, until the matching end event pops it.
    m.PushSkip(false);
    return true;
}
bool SkipHandler::StartArray(Machine& m, void*) const {
    m.PushSkip(true);
    return true;
}

const SkipHandler& Skip() {
    static const SkipHandler handler;
    return handler;
}

// ---- the event machine ----

Machine::Machine(Slot root, std::span<const JsonConverterBase* const> converters, const Machine* parent)
    : root_(root), converters_(converters), parent_(parent), baseDepth_(parent != nullptr ? parent->Depth() : 0) {
    // A child shares its parent's store, so texts read during a replay live as long as those of
    // the surrounding document.
    if (parent != nullptr) {
        texts_ = parent->texts_;
        documentSize_ = parent->documentSize_;
    }
    // Enough for most values at once (replayed elements above all), instead of growing 1, 2, 4.
    constexpr std::size_t kFrames = 8;
    frames_.reserve(kFrames);
}

// Keeps the first error, since later ones may only follow from it. The path is taken from the
// frames at this moment, so call this before popping the frame of the failing value. The constant
// false lets callers return the call directly.
bool Machine::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = ReadError{CurrentPath(), std::move(message)};
    }
    return false;
}

// Takes an error whose path is already complete, as a child's is, because CurrentPath starts with
// the parent's path.
void Machine::SetError(ReadError error) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(error);
    }
}

bool Machine::Mismatch(const ValueHandler& handler, std::string_view found) {
    std::string message = "expected ";
    message += handler.Expected();
    message += ", found ";
    message += found;
    return Fail(std::move(message));
}

std::string Machine::CurrentPath() const {
    // A replaying machine's parent stays where it was while the child runs.
    std::string path = parent_ != nullptr ? parent_->CurrentPath() : std::string();
    // Each frame adds the step it is currently at: a root record at "users", a list at index 0 and
    // a record at "name" give "/users/0/name". A frame with no key or element yet adds nothing.
    for (const Frame& frame : frames_) {
        if (frame.isArray) {
            if (frame.index >= 0) path += '/' + std::to_string(frame.index);
        } else if (frame.hasKey) {
            AppendPointerToken(path, frame.keyField != nullptr ? frame.keyField->name : std::string_view(frame.key));
        }
    }
    return path;
}

// Counts the parent's levels, the open frames and the containers open inside a capture;
// captureStack_ is empty outside of one.
std::size_t Machine::Depth() const { return baseDepth_ + frames_.size() + captureStack_.size(); }

// Called before a container is pushed, so depth 63 may still grow to 64 and depth 64 is refused.
// This also bounds the recursion in Replay.
bool Machine::CheckDepth() {
    if (Depth() >= kMaxJsonDepth) {
        return Fail("values nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return true;
}

// Finds where the next value belongs. It changes state (the root is marked taken, a list grows, an
// index advances), so call it exactly once per value.
bool Machine::TakeSlot(Slot& slot) {
    if (frames_.empty()) {
        if (rootTaken_) return Fail("more than one value in the document");
        rootTaken_ = true;
        slot = root_;
        return true;
    }
    Frame& frame = frames_.back();
    switch (frame.kind) {
        case Kind::Record:
            // Key has set next for this member just before its value arrives.
            slot = frame.next;
            return true;
        case Kind::List:
            // Starts at -1, so the first element gets index 0. Advancing before the handler runs
            // makes an error name the element being read.
            ++frame.index;
            // Append may move the list's storage, which invalidates earlier slots; by then the
            // previous element has been read completely.
            slot = frame.handler->Append(frame.target);
            return true;
        case Kind::Skip:
            if (frame.isArray) ++frame.index;
            slot = Slot{nullptr, &Skip()};
            return true;
        // The event methods divert to the capture before they ask for a slot, so this case means a
        // broken sequence.
        case Kind::Capture: break;
    }
    return Fail("internal: value outside of any container");
}

void Machine::PushRecord(void* target, const RecordTable& table) {
    frames_.emplace_back(Kind::Record, false, target, nullptr, &table);
}

void Machine::PushList(void* target, const ValueHandler& list) {
    frames_.emplace_back(Kind::List, true, target, &list, nullptr);
}

void Machine::PushSkip(bool isArray) {
    frames_.emplace_back(Kind::Skip, isArray, nullptr, nullptr, nullptr);
}

// One captureRoot_ is enough because events go to the tree, not to handlers, until the capture
// ends. Shared values inside the object are captured by the child machine that replays it, in its
// own tree.
void Machine::PushCapture(void* target, const ValueHandler& handler) {
    frames_.emplace_back(Kind::Capture, false, target, &handler, nullptr);
    // The previous value is emptied in place, keeping its storage for this one.
    if (captureRoot_.is_object()) {
        captureRoot_.get_ref<nlohmann::ordered_json::object_t&>().clear();
    } else {
        captureRoot_ = CollectedObject();
    }
    captureStack_.clear();
    captureStack_.push_back(&captureRoot_);
}

// Adds a value to the innermost open container. Growing that container may move its elements, but
// captureStack_ points only to it and its ancestors, so the stored pointers stay valid.
bool Machine::CaptureValue(nlohmann::ordered_json value, bool container) {
    nlohmann::ordered_json* parent = captureStack_.back();
    nlohmann::ordered_json* placed = nullptr;
    if (parent->is_object()) {
        // As operator[] would, without its key copy: a repeated key keeps its place and takes the new value.
        auto& members = parent->get_ref<nlohmann::ordered_json::object_t&>();
        const auto [member, added] = members.emplace(captureKey_, std::move(value));
        // emplace leaves the value unmoved when the key exists, so it can still be moved here:
        // {"a":1,"b":2,"a":3} collects as a=3, b=2.
        if (!added) member->second = std::move(value);
        placed = &member->second;
    } else {
        parent->push_back(std::move(value));
        placed = &parent->back();
    }
    if (container) {
        // Only containers open a new level, so scalars are accepted at the limit.
        if (!CheckDepth()) return false;
        captureStack_.push_back(placed);
    }
    return true;
}

// Closes the innermost collected container. When the outermost one closes, the whole object goes
// to the handler that began the capture.
bool Machine::CaptureEnd() {
    captureStack_.pop_back();
    if (!captureStack_.empty()) return true;
    // The capture frame adds nothing to the path, so once it is gone the path still names the element.
    const ValueHandler* handler = frames_.back().handler;
    // Handler and target are copied out first because pop_back destroys the frame that holds them.
    void* target = frames_.back().target;
    frames_.pop_back();
    // The tree stays the machine's own and is emptied by the next PushCapture, so a converter must
    // copy whatever it wants to keep.
    return handler->FinishCapture(*this, target, captureRoot_);
}

// The value, key and end events test this first, so a capture on top takes them before any handler
// can.
#define TALVEX_CAPTURING (!frames_.empty() && frames_.back().kind == Kind::Capture)

bool Machine::null() {
    if (TALVEX_CAPTURING) return CaptureValue(nullptr, false);
    // A null root is refused even where the handler would accept null as a default: a document
    // "null" read as a record gives "expected an object, found null".
    if (frames_.empty() && !rootTaken_) {
        rootTaken_ = true;
        return Mismatch(*root_.handler, "null");
    }
    Slot slot;
    return TakeSlot(slot) && slot.handler->Null(*this, slot.target);
}

bool Machine::boolean(bool value) {
    if (TALVEX_CAPTURING) return CaptureValue(value, false);
    Slot slot;
    return TakeSlot(slot) && slot.handler->Bool(*this, slot.target, value);
}

bool Machine::number_integer(number_integer_t value) {
    if (TALVEX_CAPTURING) return CaptureValue(value, false);
    Slot slot;
    if (!TakeSlot(slot)) return false;
    JsonNumber number{JsonNumber::Kind::Integer};
    number.integer = value;
    return slot.handler->Number(*this, slot.target, number);
}

bool Machine::number_unsigned(number_unsigned_t value) {
    if (TALVEX_CAPTURING) return CaptureValue(value, false);
    Slot slot;
    if (!TakeSlot(slot)) return false;
    JsonNumber number{JsonNumber::Kind::Unsigned};
    number.unsignedInteger = value;
    return slot.handler->Number(*this, slot.target, number);
}

bool Machine::number_float(number_float_t value, const string_t& text) {
    if (TALVEX_CAPTURING) return CaptureValue(value, false);
    Slot slot;
    if (!TakeSlot(slot)) return false;
    JsonNumber number{JsonNumber::Kind::Float};
    number.floating = value;
    // Borrowed for the duration of this call; a handler that wants the text must copy it.
    number.text = &text;
    return slot.handler->Number(*this, slot.target, number);
}

bool Machine::string(string_t& value) { return Text(value); }

// Takes a const reference so that Replay can pass strings straight out of a collected tree.
bool Machine::Text(const std::string& value) {
    if (TALVEX_CAPTURING) return CaptureValue(value, false);
    Slot slot;
    return TakeSlot(slot) && slot.handler->String(*this, slot.target, value);
}

bool Machine::binary(binary_t&) { return Fail("binary values are not JSON text"); }

bool Machine::start_object(std::size_t) {
    if (TALVEX_CAPTURING) return CaptureValue(CollectedObject(), true);
    // Checked before the slot is taken, so a container beyond the limit adds no list element and
    // no frame.
    if (!CheckDepth()) return false;
    Slot slot;
    return TakeSlot(slot) && slot.handler->StartObject(*this, slot.target);
}

bool Machine::key(string_t& value) { return Key(value); }

bool Machine::Key(std::string_view value) {
    if (TALVEX_CAPTURING) {
        captureKey_ = value;
        return true;
    }
    Frame& frame = frames_.back();
    frame.hasKey = true;
    frame.keyField = nullptr;
    if (frame.kind == Kind::Record) {
        // An exact match is remembered in keyField and spares the copy of the key. A folded match
        // still fills the field but keeps the document's spelling for the path: "ID" read into
        // "id" is reported as "/ID".
        const FieldEntry* field = frame.table->FindExact(value);
        frame.keyField = field;
        if (field == nullptr) field = frame.table->FindFolded(value);
        // A key that matches no field sends its value to the skip handler, whatever its kind.
        frame.next = field != nullptr ? Slot{field->resolve(frame.target), field->handler} : Slot{nullptr, &Skip()};
    }
    if (frame.keyField == nullptr) frame.key = value;
    return true;
}

bool Machine::end_object() {
    if (TALVEX_CAPTURING) return CaptureEnd();
    // Popping the last frame is what makes RootRead true for a document that is an object.
    frames_.pop_back();
    return true;
}

bool Machine::start_array(std::size_t) {
    if (TALVEX_CAPTURING) return CaptureValue(nlohmann::ordered_json::array(), true);
    if (!CheckDepth()) return false;
    Slot slot;
    return TakeSlot(slot) && slot.handler->StartArray(*this, slot.target);
}

bool Machine::end_array() {
    if (TALVEX_CAPTURING) return CaptureEnd();
    frames_.pop_back();
    return true;
}

#undef TALVEX_CAPTURING

bool Machine::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // nlohmann prefixes "[json.exception.parse_error.101] "; the rest already says line and column.
    std::string_view what = ex.what();
    if (!what.empty() && what.front() == '[') {
        if (const auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    return Fail("not valid JSON: " + std::string(what));
}

// Walks the tree depth first and raises the events a parser would, so handlers cannot tell the two
// sources apart. It stops at the first event that returns false.
bool Machine::Replay(const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::null: return null();
        case Type::boolean: return boolean(value.get<bool>());
        case Type::number_integer: return number_integer(value.get<number_integer_t>());
        case Type::number_unsigned: return number_unsigned(value.get<number_unsigned_t>());
        case Type::number_float: {
            // The original spelling is gone once a number is collected, so a text field gets the
            // dumped form: 1.50 in the document arrives as "1.5".
            const std::string text = value.dump();
            return number_float(value.get<number_float_t>(), text);
        }
        case Type::string: return Text(value.get_ref<const std::string&>());
        case Type::object: {
            if (!start_object(value.size())) return false;
            for (const auto& [name, member] : value.items()) {
                if (!Key(name) || !Replay(member)) return false;
            }
            return end_object();
        }
        case Type::array: {
            if (!start_array(value.size())) return false;
            for (const auto& element : value) {
                if (!Replay(element)) return false;
            }
            return end_array();
        }
        case Type::binary:
        case Type::discarded: break;
    }
    return Fail("unsupported value");
}

bool Run(std::string_view text, Slot root, std::span<const JsonConverterBase* const> converters, ReadError& error) {
    Machine machine(root, converters);
    // Set before parsing because a record that owns texts passes this size to its new TextStore as
    // the expected size.
    machine.SetDocumentSize(text.size());
    const bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &machine);
    if (machine.Failed()) {
        error = machine.Error();
        return false;
    }
    // Catches a parse that stopped without recording an error, or that ended with the root value
    // incomplete.
    if (!parsed || !machine.RootRead()) {
        error = ReadError{machine.CurrentPath(), "not valid JSON"};
        return false;
    }
    return true;
}

// Reads a collected value into root on behalf of the parent, with the same converters. On failure
// the error is moved up to the parent, which makes the outer read fail too, and root may be left
// partly filled.
bool RunReplay(Machine& parent, const nlohmann::ordered_json& value, Slot root) {
    Machine child(root, parent.Converters(), &parent);
    if (child.Replay(value) && child.RootRead()) return true;
    if (child.Failed()) {
        parent.SetError(child.Error());
    } else {
        parent.Fail("value could not be read");
    }
    return false;
}

}  // namespace detail
}  // namespace Talvex::Data
