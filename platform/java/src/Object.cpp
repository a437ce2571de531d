/*
 * Finds and calls Java methods and constructors by name at run time. A call goes through
 * InvokeStatic or InvokeInstance to Invoke, where Lookup picks an overload by scoring the C++
 * arguments against the parameter types that Java reflection reports, and Run converts the
 * arguments and makes the JNI call. Class::New follows the same path up to the call itself. Class
 * objects carry a mutex-guarded cache of lookups, and an Object remembers its class after the
 * first call so that later calls reuse that cache. Failures are mostly logged and come back as
 * nullopt or an empty object.
 */
#include "Java/Object.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "Java/Strings.h"
#include "Jni.h"

namespace Java {

namespace Detail {

namespace {
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// Ref stands for every non-primitive parameter or return type, boxes such as Integer included.
enum class Type { Void, Bool, Byte, Char, Short, Int, Long, Float, Double, Ref };

// Holds no JNI references, so it outlives the local frame it was built in and can be cached. For a
// constructor ret stays Void, and New doesn't read it.
struct Resolved {
    jmethodID id = nullptr;
    std::vector<Type> params;
    Type ret = Type::Void;
};

// Compares c with the nine primitive class objects by identity, so int.class gives Int while
// Integer.class falls through to Ref.
Type Classify(JNIEnv* env, const Known& k, jclass c) {
    const std::pair<jclass, Type> prims[] = {
        {k.PrimInt, Type::Int},     {k.PrimBoolean, Type::Bool}, {k.PrimFloat, Type::Float},
        {k.PrimLong, Type::Long},   {k.PrimDouble, Type::Double}, {k.PrimVoid, Type::Void},
        {k.PrimShort, Type::Short}, {k.PrimByte, Type::Byte},     {k.PrimChar, Type::Char},
    };
    for (auto& [cls, type] : prims)
        if (env->IsSameObject(c, cls)) return type;
    return Type::Ref;
}

// How well a value fits a parameter: 3 exact (int for int or Integer), 2 a
// widening or a null reference, 1 a supertype (Object, Number, CharSequence),
// -1 not at all.
int Score(JNIEnv* env, const Known& k, const Value& v, jclass param, Type t) {
    // Scores a value that would have to be passed as an object of class box. For an int value, an
    // Integer parameter gives 3, Number or Object gives 1, and String or a primitive type gives
    // -1.
    auto boxed = [&](jclass box) {
        if (t != Type::Ref) return -1;
        if (env->IsSameObject(param, box)) return 3;
        return env->IsAssignableFrom(box, param) ? 1 : -1;
    };
    switch (v.GetKind()) {
        // Every reference parameter scores the same for null, so other arguments must separate
        // such overloads, or else the first one listed wins.
        case Value::Kind::Null: return t == Type::Ref ? 2 : -1;
        case Value::Kind::Bool: return t == Type::Bool ? 3 : boxed(k.Boolean);
        case Value::Kind::Int:
            if (t == Type::Int) return 3;
            if (t == Type::Long || t == Type::Float || t == Type::Double) return 2;
            // Byte, short and char parameters also end here and are refused, since boxed rejects
            // any primitive; an int is never narrowed.
            return boxed(k.Integer);
        case Value::Kind::Long:
            if (t == Type::Long) return 3;
            if (t == Type::Float || t == Type::Double) return 2;
            return boxed(k.Long);
        case Value::Kind::Float:
            if (t == Type::Float) return 3;
            if (t == Type::Double) return 2;
            return boxed(k.Float);
        case Value::Kind::Double: return t == Type::Double ? 3 : boxed(k.Double);
        case Value::Kind::String: return boxed(k.String);
        case Value::Kind::Object: {
            if (t != Type::Ref || !env->IsInstanceOf(v.AsRef()->Get(), param)) return -1;
            // Every object is an instance of Object, so this match ranks low and an overload with
            // a more specific parameter beats it.
            if (env->IsSameObject(param, k.Object)) return 1;
            jclass own = env->GetObjectClass(v.AsRef()->Get());
            const bool exact = env->IsSameObject(own, param);
            // Resolve calls this once per argument and candidate, so the reference is dropped at
            // once instead of waiting for the frame.
            env->DeleteLocalRef(own);
            return exact ? 3 : 2;
        }
    }
    return -1;
}

// Reads whichever numeric kind the value holds and casts it, so an int 5 for a double parameter
// becomes 5.0. A value that isn't numeric gives zero.
template <class T>
T Numeric(const Value& v) {
    if (auto* i = v.AsInt()) return static_cast<T>(*i);
    if (auto* l = v.AsLong()) return static_cast<T>(*l);
    if (auto* f = v.AsFloat()) return static_cast<T>(*f);
    if (auto* d = v.AsDouble()) return static_cast<T>(*d);
    return T{};
}

// Fills the jvalue member that matches the parameter type t, not the kind of the value; JNI reads
// exactly that member. A Ref may create a local reference, so callers open a LocalFrame first.
jvalue ToJvalue(JNIEnv* env, const Value& v, Type t) {
    jvalue out{};
    switch (t) {
        case Type::Bool: out.z = v.AsBool() && *v.AsBool() ? JNI_TRUE : JNI_FALSE; break;
        case Type::Int: out.i = Numeric<jint>(v); break;
        case Type::Long: out.j = Numeric<jlong>(v); break;
        case Type::Float: out.f = Numeric<jfloat>(v); break;
        case Type::Double: out.d = Numeric<jdouble>(v); break;
        case Type::Ref: out.l = ToJava(env, v); break;
        // Scoring never picks these for our value kinds.
        case Type::Byte: case Type::Char: case Type::Short: case Type::Void: break;
    }
    return out;
}

// Lists the argument kinds, for example "int, string". The text serves both as part of the cache
// key and in the "not found" log lines.
std::string Signature(const Args& args) {
    std::string s;
    for (auto& a : args) {
        if (!s.empty()) s += ", ";
        s += ToString(a.GetKind());
    }
    return s;
}

// Walks the reflected methods or constructors of cls and keeps the candidate with the highest sum
// of argument scores. For the arguments (int, string), a (long, Object) overload gets 2 + 1 = 3
// and an (int, String) overload gets 3 + 3 = 6, so the latter is chosen. One argument that doesn't
// fit rules the candidate out. Exceptions raised by reflection are cleared, and at worst the
// result is nullopt.
std::optional<Resolved> Resolve(JNIEnv* env, const Known& k, jclass cls, std::string_view name, const Args& args,
                                bool isStatic, bool constructor) {
    LocalFrame frame(env);
    auto members = static_cast<jobjectArray>(
        env->CallObjectMethod(cls, constructor ? k.ClassGetConstructors : k.ClassGetMethods));
    if (!members || env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    std::optional<Resolved> best;
    // Starts below zero because a method without parameters scores 0 and must still be accepted.
    int bestScore = -1;
    const jsize count = env->GetArrayLength(members);
    for (jsize i = 0; i < count; ++i) {
        // Frees the references of each round, so a class with hundreds of methods doesn't pile
        // them up in the outer frame.
        LocalFrame inner(env);
        jobject m = env->GetObjectArrayElement(members, i);
        if (!constructor) {
            auto mName = static_cast<jstring>(env->CallObjectMethod(m, k.MethodGetName));
            // The exception test comes first, so ToUtf8 isn't called while one is pending.
            // Clearing is harmless when the name merely differs.
            if (env->ExceptionCheck() || ToUtf8(env, mName) != name) {
                env->ExceptionClear();
                continue;
            }
            const jint modifiers = env->CallIntMethod(m, k.MethodGetModifiers);
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                continue;
            }
            // The kind of call must match the method: a static method isn't found through an
            // object, nor an instance method through the class.
            if (((modifiers & kStaticModifier) != 0) != isStatic) continue;
        }
        auto types = static_cast<jobjectArray>(
            env->CallObjectMethod(m, constructor ? k.ConstructorGetParameterTypes : k.MethodGetParameterTypes));
        if (!types || env->ExceptionCheck()) {
            env->ExceptionClear();
            continue;
        }
        // The counts must be equal, so a variable-argument Java method counts as having one array
        // parameter.
        if (static_cast<std::size_t>(env->GetArrayLength(types)) != args.size()) continue;
        Resolved r;
        int score = 0;
        // Stops at the first argument that doesn't fit. The params list is then incomplete, but
        // the score of -1 discards the candidate below.
        for (std::size_t j = 0; j < args.size() && score >= 0; ++j) {
            auto p = static_cast<jclass>(env->GetObjectArrayElement(types, static_cast<jsize>(j)));
            const Type t = Classify(env, k, p);
            const int s = Score(env, k, args[j], p, t);
            score = s < 0 ? -1 : score + s;
            r.params.push_back(t);
            env->DeleteLocalRef(p);
        }
        if (score <= bestScore) continue;  // first of equals wins
        if (!constructor) {
            auto ret = static_cast<jclass>(env->CallObjectMethod(m, k.MethodGetReturnType));
            if (!ret || env->ExceptionCheck()) {
                env->ExceptionClear();
                continue;
            }
            r.ret = Classify(env, k, ret);
        }
        // A method ID is not a local reference, so it stays usable after both frames are popped,
        // for as long as the class stays loaded.
        r.id = env->FromReflectedMethod(m);
        if (!r.id) {
            env->ExceptionClear();
            continue;
        }
        bestScore = score;
        best = std::move(r);
    }
    return best;
}
}  // namespace

struct MethodCache {
    std::mutex mutex;
    // Keyed by static/instance, name and argument kinds; misses are kept too.
    std::unordered_map<std::string, std::optional<Resolved>> entries;
};

namespace {
// Puts the cache in front of Resolve. The key needs no class name because each cache belongs to
// one Class; a static max called with two ints is stored as "static max(int, int)".
std::optional<Resolved> Lookup(JNIEnv* env, const Known& k, const Class& cls, MethodCache* cache, std::string_view name,
                               const Args& args, bool isStatic, bool constructor) {
    // Which overload an object argument fits depends on its class, not its kind: no caching then.
    const bool cacheable =
        cache && std::none_of(args.begin(), args.end(), [](const Value& a) { return a.GetKind() == Value::Kind::Object; });
    std::string key;
    if (cacheable) {
        key = std::string(constructor ? "new" : isStatic ? "static " : "") + std::string(name) + "(" + Signature(args) + ")";
        std::lock_guard lock(cache->mutex);
        if (auto it = cache->entries.find(key); it != cache->entries.end()) return it->second;
    }
    // Runs without the lock because it calls into Java. Two threads may resolve the same key at
    // once; the second emplace then changes nothing.
    auto r = Resolve(env, k, cls.Get(), name, args, isStatic, constructor);
    if (cacheable) {
        std::lock_guard lock(cache->mutex);
        cache->entries.emplace(key, r);
    }
    return r;
}

// Converts the arguments, makes the call and turns the result into a Value. It needs as many
// entries in r.params as in args, which Resolve guarantees. A null target means a static call.
// Only a Java exception gives nullopt; a void method returns a default Value, so callers can tell
// the two apart.
std::optional<Value> Run(JNIEnv* env, jclass cls, jobject target, const Resolved& r, const Args& args, Want want,
                         const std::string& where) {
    // Room for one reference per argument plus eight more: three arguments ask for 11.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
    std::vector<jvalue> jv;
    jv.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) jv.push_back(ToJvalue(env, args[i], r.params[i]));
    const jvalue* a = jv.empty() ? nullptr : jv.data();
    const bool isStatic = target == nullptr;
// The JNI function must match the method's return type, hence one expansion per case in the
// switch. The A variants take the arguments as a jvalue array.
#define TALVEX_JNI_CALL(Kind) \
    (isStatic ? env->CallStatic##Kind##MethodA(cls, r.id, a) : env->Call##Kind##MethodA(target, r.id, a))
    Value result;
    switch (r.ret) {
        case Type::Void: TALVEX_JNI_CALL(Void); break;
        case Type::Bool: result = TALVEX_JNI_CALL(Boolean) == JNI_TRUE; break;
        // Byte, char and short results are widened to 32-bit integers, so a Java char 'A' arrives
        // as 65.
        case Type::Byte: result = static_cast<std::int32_t>(TALVEX_JNI_CALL(Byte)); break;
        case Type::Char: result = static_cast<std::int32_t>(TALVEX_JNI_CALL(Char)); break;
        case Type::Short: result = static_cast<std::int32_t>(TALVEX_JNI_CALL(Short)); break;
        case Type::Int: result = static_cast<std::int32_t>(TALVEX_JNI_CALL(Int)); break;
        case Type::Long: result = static_cast<std::int64_t>(TALVEX_JNI_CALL(Long)); break;
        case Type::Float: result = static_cast<float>(TALVEX_JNI_CALL(Float)); break;
        case Type::Double: result = static_cast<double>(TALVEX_JNI_CALL(Double)); break;
        case Type::Ref: {
            jobject o = TALVEX_JNI_CALL(Object);
            // With an exception pending the returned reference means nothing and further JNI calls
            // are restricted, so conversion is skipped.
            if (!env->ExceptionCheck()) result = FromJava(env, o, want == Want::Object);
            break;
        }
    }
#undef TALVEX_JNI_CALL
    // Checked after the switch for all return types, since a primitive result is meaningless when
    // the method threw.
    if (LogException(env, where)) return std::nullopt;
    return result;
}

// The common path of static and instance calls; the null or non-null target decides which sort
// Lookup searches and which wording the log gets.
std::optional<Value> Invoke(JNIEnv* env, const Class& cls, MethodCache* cache, jobject target, std::string_view method,
                            const Args& args, Want want) {
    const Known* k = GetKnown(env);
    if (!k) return std::nullopt;
    const std::string where = cls.Name() + "." + std::string(method);
    auto r = Lookup(env, *k, cls, cache, method, args, target == nullptr, false);
    if (!r) {
        Engine::Log::Error(std::string(target ? "Java method not found: " : "Java static method not found: ") + where +
                           "(" + Signature(args) + ")");
        return std::nullopt;
    }
    return Run(env, cls.Get(), target, *r, args, want, where);
}

JNIEnv* EnvFor(std::string_view what) {
    JNIEnv* env = Env();
    if (!env) Engine::Log::Error("Java call " + std::string(what) + " without a Java VM");
    return env;
}
}  // namespace

// Tests the VM and then the class before reaching for the cache, so each failure gets its own log
// line.
std::optional<Value> InvokeStatic(const Class& cls, std::string_view method, const Args& args, Want want) {
    JNIEnv* env = EnvFor(method);
    if (!env) return std::nullopt;
    if (!cls) {
        Engine::Log::Error("Java static call " + std::string(method) + " on a missing class");
        return std::nullopt;
    }
    return Invoke(env, cls, cls.cache_.get(), nullptr, method, args, want);
}

void LogMismatch(const Value& result, const char* asked, const std::string& owner, std::string_view method) {
    Engine::Log::Error("Java method " + owner + "." + std::string(method) + " returned " + ToString(result.GetKind()) +
                       ", not " + asked);
}

}  // namespace Detail

// ---- Class ----

Class Detail::FindClass(JNIEnv* env, std::string_view name, std::string& failure) {
    const Known* k = GetKnown(env);
    if (!k) {
        failure = "the Java VM is unusable";
        return {};
    }
    std::string dotted(name), slashed(name);
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    std::replace(slashed.begin(), slashed.end(), '.', '/');

    LocalFrame frame(env);
    jclass cls = nullptr;
    // The application loader first: FindClass on a native thread sees only system classes.
    if (jobject loader = ClassLoader()) {
        jstring jname = NewString(env, dotted);
        cls = static_cast<jclass>(env->CallStaticObjectMethod(k->Class, k->ClassForName, jname, JNI_TRUE, loader));
        if (env->ExceptionCheck()) {
            failure = TakeException(env);
            cls = nullptr;
        }
    }
    if (!cls) {
        // Reached when there is no application loader or it didn't find the class. The pending
        // exception was taken above, as FindClass must not be called with one.
        cls = env->FindClass(slashed.c_str());
        if (env->ExceptionCheck()) {
            std::string second = TakeException(env);
            // The application loader's message is kept if there is one; this one only fills the
            // gap.
            if (failure.empty()) failure = std::move(second);
            cls = nullptr;
        }
    }
    if (!cls) return {};
    Class c;
    // Ref takes a global reference, so the class survives the frame that frees the local one.
    c.ref_ = Ref(cls);
    c.name_ = std::move(dotted);
    c.cache_ = std::make_shared<MethodCache>();
    return c;
}

Class Class::Find(std::string_view name) {
    JNIEnv* env = Env();
    if (!env) {
        Engine::Log::Error("Java class lookup without a Java VM: " + std::string(name));
        return {};
    }
    std::string failure;
    Class c = Detail::FindClass(env, name, failure);
    if (!c) Engine::Log::Error("Java class not found: " + std::string(name) + (failure.empty() ? "" : " (" + failure + ")"));
    return c;
}

// Takes its own global reference and leaves cls to the caller. The method cache starts empty, so
// two Class objects made separately from one jclass don't share lookups.
Class Class::FromJclass(jclass cls) {
    JNIEnv* env = Env();
    if (!env || !cls) return {};
    Class c;
    c.ref_ = Ref(cls);
    c.name_ = Detail::ClassName(env, cls);
    c.cache_ = std::make_shared<Detail::MethodCache>();
    return c;
}

Object Class::New(const Args& args) const {
    JNIEnv* env = Detail::EnvFor("new " + name_);
    if (!env) return {};
    if (!*this) {
        Engine::Log::Error("Java constructor call on a missing class");
        return {};
    }
    const Detail::Known* k = Detail::GetKnown(env);
    if (!k) return {};
    // With the constructor flag set, Resolve doesn't compare names; "<init>" only serves in the
    // cache key.
    auto r = Detail::Lookup(env, *k, *this, cache_.get(), "<init>", args, false, true);
    if (!r) {
        Engine::Log::Error("Java constructor not found: " + name_ + "(" + Detail::Signature(args) + ")");
        return {};
    }
    Detail::LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
    std::vector<jvalue> jv;
    for (std::size_t i = 0; i < args.size(); ++i) jv.push_back(Detail::ToJvalue(env, args[i], r->params[i]));
    jobject o = env->NewObjectA(Get(), r->id, jv.empty() ? nullptr : jv.data());
    if (Detail::LogException(env, "new " + name_)) return {};
    // The global reference is taken before the frame's destructor frees the local one.
    return Object(Ref(o));
}

// ---- Object ----

struct Object::State {
    std::mutex mutex;
    // Null until the first instance call fills it in; read and written under the mutex.
    std::shared_ptr<const Class> cls;
};

Object::Object(Ref ref) : ref_(std::move(ref)) {
    if (ref_) state_ = std::make_shared<State>();
}

Class Object::GetClass() const {
    JNIEnv* env = Env();
    if (!env || !ref_) return {};
    Detail::LocalFrame frame(env);
    return Class::FromJclass(env->GetObjectClass(ref_.Get()));
}

// Doesn't look the class up: the name is empty until an instance call has recorded it, and for a
// null object.
std::string Object::OwnerName() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->cls ? state_->cls->Name() : std::string();
}

namespace Detail {
std::optional<Value> InvokeInstance(const Object& obj, std::string_view method, const Args& args, Want want) {
    JNIEnv* env = EnvFor(method);
    if (!env) return std::nullopt;
    if (!obj) {
        Engine::Log::Error("Java call " + std::string(method) + " on a null object");
        return std::nullopt;
    }
    // The pointer is copied out so that the Java call runs without the lock. Java code may call
    // back into C++ and use this same object, which would otherwise deadlock.
    std::shared_ptr<const Class> cls;
    {
        std::lock_guard lock(obj.state_->mutex);
        // Keeping the Class also keeps its method cache, so repeated calls on this object skip
        // reflection.
        if (!obj.state_->cls) obj.state_->cls = std::make_shared<const Class>(obj.GetClass());
        cls = obj.state_->cls;
    }
    if (!*cls) {
        Engine::Log::Error("Java call " + std::string(method) + ": the object's class is unreadable");
        return std::nullopt;
    }
    return Invoke(env, *cls, cls->cache_.get(), obj.Get(), method, args, want);
}
}  // namespace Detail

}  // namespace Java
