/*
 * Loads the java.lang classes and method ids the module needs, and uses them to turn C++ values
 * into Java objects and back and a pending Java exception into text. GetKnown fills one
 * process-wide table, and the other public functions read it, giving a null, empty or plainer
 * result when it cannot be loaded. JNI permits very few calls while an exception is pending, so
 * the failure paths clear it before going on.
 */
#include "Jni.h"

#include <mutex>

#include "Engine/Log.h"
#include "Java/Strings.h"

namespace Java::Detail {

namespace {
// FindClass yields a local reference, which dies with the native call or frame that made it, so
// the table keeps a global one instead. A failed lookup leaves a NoClassDefFoundError pending; it
// is cleared here so that the next lookup may run. `ok` is only ever lowered, which lets Load pass
// one flag through all lookups and test it once.
jclass GlobalClass(JNIEnv* env, const char* name, bool& ok) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        ok = false;
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// FindClass cannot look up primitives by name, so their classes are read from the static TYPE
// field of the box: Integer.TYPE is int.class, Void.TYPE is void.class. A null box yields null
// without touching the VM.
jclass PrimitiveClass(JNIEnv* env, jclass box, bool& ok) {
    if (!box) return nullptr;
    jfieldID type = env->GetStaticFieldID(box, "TYPE", "Ljava/lang/Class;");
    if (!type) {
        env->ExceptionClear();
        ok = false;
        return nullptr;
    }
    jobject local = env->GetStaticObjectField(box, type);
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// `sig` is a JVM descriptor and must match exactly: "(I)Ljava/lang/Integer;" takes an int and
// returns an Integer. Static and instance methods have separate lookups, so a wrong `isStatic`
// finds nothing.
jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* sig, bool& ok, bool isStatic = false) {
    if (!cls) return nullptr;
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, sig) : env->GetMethodID(cls, name, sig);
    if (!id) {
        env->ExceptionClear();
        ok = false;
    }
    return id;
}

// Order matters: the boxes must be loaded before their primitive classes, and the classes before
// the ids looked up in them. A failure does not stop the run; later steps skip null classes and
// the result is false.
bool Load(JNIEnv* env, Known& k) {
    bool ok = true;
    k.Object = GlobalClass(env, "java/lang/Object", ok);
    k.Class = GlobalClass(env, "java/lang/Class", ok);
    k.String = GlobalClass(env, "java/lang/String", ok);
    k.Number = GlobalClass(env, "java/lang/Number", ok);
    k.Boolean = GlobalClass(env, "java/lang/Boolean", ok);
    k.Integer = GlobalClass(env, "java/lang/Integer", ok);
    k.Long = GlobalClass(env, "java/lang/Long", ok);
    k.Float = GlobalClass(env, "java/lang/Float", ok);
    k.Double = GlobalClass(env, "java/lang/Double", ok);
    k.Short = GlobalClass(env, "java/lang/Short", ok);
    k.Byte = GlobalClass(env, "java/lang/Byte", ok);
    k.Character = GlobalClass(env, "java/lang/Character", ok);
    // These four only serve the lookups below, so Known has no fields for them.
    jclass voidBox = GlobalClass(env, "java/lang/Void", ok);
    jclass method = GlobalClass(env, "java/lang/reflect/Method", ok);
    jclass ctor = GlobalClass(env, "java/lang/reflect/Constructor", ok);
    jclass throwable = GlobalClass(env, "java/lang/Throwable", ok);

    k.PrimBoolean = PrimitiveClass(env, k.Boolean, ok);
    k.PrimByte = PrimitiveClass(env, k.Byte, ok);
    k.PrimChar = PrimitiveClass(env, k.Character, ok);
    k.PrimShort = PrimitiveClass(env, k.Short, ok);
    k.PrimInt = PrimitiveClass(env, k.Integer, ok);
    k.PrimLong = PrimitiveClass(env, k.Long, ok);
    k.PrimFloat = PrimitiveClass(env, k.Float, ok);
    k.PrimDouble = PrimitiveClass(env, k.Double, ok);
    k.PrimVoid = PrimitiveClass(env, voidBox, ok);

    k.ObjectGetClass = Method(env, k.Object, "getClass", "()Ljava/lang/Class;", ok);
    k.ObjectToString = Method(env, k.Object, "toString", "()Ljava/lang/String;", ok);
    k.ClassGetName = Method(env, k.Class, "getName", "()Ljava/lang/String;", ok);
    k.ClassGetMethods = Method(env, k.Class, "getMethods", "()[Ljava/lang/reflect/Method;", ok);
    k.ClassGetConstructors = Method(env, k.Class, "getConstructors", "()[Ljava/lang/reflect/Constructor;", ok);
    k.ClassIsInterface = Method(env, k.Class, "isInterface", "()Z", ok);
    k.ClassForName = Method(env, k.Class, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", ok, true);
    k.MethodGetName = Method(env, method, "getName", "()Ljava/lang/String;", ok);
    k.MethodGetParameterTypes = Method(env, method, "getParameterTypes", "()[Ljava/lang/Class;", ok);
    k.MethodGetReturnType = Method(env, method, "getReturnType", "()Ljava/lang/Class;", ok);
    k.MethodGetModifiers = Method(env, method, "getModifiers", "()I", ok);
    k.ConstructorGetParameterTypes = Method(env, ctor, "getParameterTypes", "()[Ljava/lang/Class;", ok);
    k.ThrowableGetMessage = Method(env, throwable, "getMessage", "()Ljava/lang/String;", ok);
    k.BooleanValueOf = Method(env, k.Boolean, "valueOf", "(Z)Ljava/lang/Boolean;", ok, true);
    k.IntegerValueOf = Method(env, k.Integer, "valueOf", "(I)Ljava/lang/Integer;", ok, true);
    k.LongValueOf = Method(env, k.Long, "valueOf", "(J)Ljava/lang/Long;", ok, true);
    k.FloatValueOf = Method(env, k.Float, "valueOf", "(F)Ljava/lang/Float;", ok, true);
    k.DoubleValueOf = Method(env, k.Double, "valueOf", "(D)Ljava/lang/Double;", ok, true);
    // Boolean and Character do not extend Number, so each needs an accessor of its own. The Number
    // ids work on every numeric box, because the call dispatches on the object's real class.
    k.BooleanValue = Method(env, k.Boolean, "booleanValue", "()Z", ok);
    k.NumberIntValue = Method(env, k.Number, "intValue", "()I", ok);
    k.NumberLongValue = Method(env, k.Number, "longValue", "()J", ok);
    k.NumberFloatValue = Method(env, k.Number, "floatValue", "()F", ok);
    k.NumberDoubleValue = Method(env, k.Number, "doubleValue", "()D", ok);
    k.CharValue = Method(env, k.Character, "charValue", "()C", ok);
    // Class objects of the JDK never unload; these few helpers are kept for good.
    return ok;
}
}  // namespace

// The lock is held during loading, so threads that arrive together load the table once. After that
// the table is no longer written, and callers may read through the returned pointer without the
// lock.
const Known* GetKnown(JNIEnv* env) {
    static std::mutex mutex;
    static Known known;
    static bool loaded = false;
    if (!env) return nullptr;
    std::lock_guard lock(mutex);
    if (!loaded) {
        if (!Load(env, known)) {
            Engine::Log::Error("Java: the VM lacks core classes of java.lang; Java calls are unavailable");
            return nullptr;
        }
        // Set only after a complete load, so a failed one is tried again, and logged again, on the
        // next call.
        loaded = true;
    }
    return &known;
}

// Gives an empty string for a null class, a missing table or a getName that threw. The caller
// keeps its reference to `cls`.
std::string ClassName(JNIEnv* env, jclass cls) {
    const Known* k = GetKnown(env);
    if (!k || !cls) return {};
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, k->ClassGetName));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    std::string result = ToUtf8(env, name);
    env->DeleteLocalRef(name);
    return result;
}

std::string TakeException(JNIEnv* env) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return {};
    // The exception must be cleared before GetKnown or any method call below; `t` still refers to
    // the throwable afterwards.
    env->ExceptionClear();
    std::string text = "unknown exception";
    if (const Known* k = GetKnown(env)) {
        jobject cls = env->CallObjectMethod(t, k->ObjectGetClass);
        // A throw here must not stay pending, since ClassName makes further calls.
        if (env->ExceptionCheck()) env->ExceptionClear();
        text = cls ? ClassName(env, static_cast<jclass>(cls)) : std::string("unknown exception");
        if (cls) env->DeleteLocalRef(cls);
        // getMessage can itself throw in a hostile subclass; the class name is enough then.
        auto message = static_cast<jstring>(env->CallObjectMethod(t, k->ThrowableGetMessage));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            message = nullptr;
        }
        // A null message is normal in Java; the text is then the class name alone. With one it
        // reads like "java.lang.IllegalStateException: closed".
        if (message) {
            text += ": " + ToUtf8(env, message);
            env->DeleteLocalRef(message);
        }
    }
    env->DeleteLocalRef(t);
    return text;
}

// Leaves no exception pending, so the caller can go on using `env` after either result.
bool LogException(JNIEnv* env, std::string_view where) {
    if (!env->ExceptionCheck()) return false;
    const std::string description = TakeException(env);
    Engine::Log::Error("Java exception in " + std::string(where) + ": " + description);
    return true;
}

// The result is a new local reference that the caller owns. Null stands for a null value but also
// for a missing table or a failed boxing.
jobject ToJava(JNIEnv* env, const Value& value) {
    const Known* k = GetKnown(env);
    if (!k) return nullptr;
    jobject out = nullptr;
    switch (value.GetKind()) {
        case Value::Kind::Null: return nullptr;
        // JNI reads these variadic arguments by the method's signature, so each cast gives the
        // exact JNI type that valueOf declares.
        case Value::Kind::Bool: out = env->CallStaticObjectMethod(k->Boolean, k->BooleanValueOf, static_cast<jboolean>(*value.AsBool())); break;
        case Value::Kind::Int: out = env->CallStaticObjectMethod(k->Integer, k->IntegerValueOf, static_cast<jint>(*value.AsInt())); break;
        case Value::Kind::Long: out = env->CallStaticObjectMethod(k->Long, k->LongValueOf, static_cast<jlong>(*value.AsLong())); break;
        case Value::Kind::Float: out = env->CallStaticObjectMethod(k->Float, k->FloatValueOf, static_cast<jfloat>(*value.AsFloat())); break;
        case Value::Kind::Double: out = env->CallStaticObjectMethod(k->Double, k->DoubleValueOf, static_cast<jdouble>(*value.AsDouble())); break;
        case Value::Kind::String: return NewString(env, *value.AsString());
        // A fresh local reference lets the caller treat this case like the others, while the
        // global one stays with `value`.
        case Value::Kind::Object: return env->NewLocalRef(value.AsRef()->Get());
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return out;
}

// The caller's reference is not consumed, as Ref takes a global one of its own. `asObject` skips
// unboxing, so even a String comes back as a reference; the same happens when the table is
// missing.
Value FromJava(JNIEnv* env, jobject object, bool asObject) {
    if (!object) return {};
    const Known* k = GetKnown(env);
    if (!k || asObject) return Value(Ref(object));
    Value out;
    if (env->IsInstanceOf(object, k->String)) {
        out = ToUtf8(env, static_cast<jstring>(object));
    } else if (env->IsInstanceOf(object, k->Integer) || env->IsInstanceOf(object, k->Short) ||
               env->IsInstanceOf(object, k->Byte)) {
        // Short and Byte have no kind of their own and widen to Int: a Short of 7 becomes the Int
        // value 7.
        out = static_cast<std::int32_t>(env->CallIntMethod(object, k->NumberIntValue));
    } else if (env->IsInstanceOf(object, k->Long)) {
        // The cast picks the Long constructor of Value even where jlong is another 64-bit type
        // than std::int64_t.
        out = static_cast<std::int64_t>(env->CallLongMethod(object, k->NumberLongValue));
    } else if (env->IsInstanceOf(object, k->Float)) {
        out = static_cast<float>(env->CallFloatMethod(object, k->NumberFloatValue));
    } else if (env->IsInstanceOf(object, k->Double)) {
        out = static_cast<double>(env->CallDoubleMethod(object, k->NumberDoubleValue));
    } else if (env->IsInstanceOf(object, k->Boolean)) {
        // jboolean is an unsigned 8-bit integer, so without the comparison the value would become
        // an Int, not a Bool.
        out = env->CallBooleanMethod(object, k->BooleanValue) == JNI_TRUE;
    } else if (env->IsInstanceOf(object, k->Character)) {
        // A Character becomes its UTF-16 code unit as an Int: 'A' gives 65.
        out = static_cast<std::int32_t>(env->CallCharMethod(object, k->CharValue));
    } else {
        out = Value(Ref(object));
    }
    if (env->ExceptionCheck()) {  // the box accessors do not throw; be safe all the same
        env->ExceptionClear();
        return {};
    }
    return out;
}

}  // namespace Java::Detail
