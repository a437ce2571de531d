#pragma once
// Shared JNI plumbing of the module: well-known classes and method ids,
// exception capture, boxing, and a scoped local-reference frame.
#include <jni.h>

#include <string>
#include <string_view>

#include "Java/Value.h"

namespace Java {
class Class;
}

namespace Java::Detail {

// Class lookup without logging: an empty Class and the reason in `failure`.
Class FindClass(JNIEnv* env, std::string_view name, std::string& failure);

struct Known {
    jclass Object, Class, String, Number, Boolean, Integer, Long, Float, Double, Short, Byte, Character;
    // Primitive classes (int.class, ...) and void.class.
    jclass PrimBoolean, PrimByte, PrimChar, PrimShort, PrimInt, PrimLong, PrimFloat, PrimDouble, PrimVoid;

    jmethodID ObjectGetClass, ObjectToString;
    jmethodID ClassGetName, ClassGetMethods, ClassGetConstructors, ClassIsInterface, ClassForName;
    jmethodID MethodGetName, MethodGetParameterTypes, MethodGetReturnType, MethodGetModifiers;
    jmethodID ConstructorGetParameterTypes;
    jmethodID ThrowableGetMessage;
    jmethodID BooleanValueOf, IntegerValueOf, LongValueOf, FloatValueOf, DoubleValueOf;
    jmethodID BooleanValue, NumberIntValue, NumberLongValue, NumberFloatValue, NumberDoubleValue, CharValue;
};

// Looked up once per process; null (logged) when the VM is missing or broken.
const Known* GetKnown(JNIEnv* env);

// Clears a pending exception and returns "class: message" for it ("" when none).
std::string TakeException(JNIEnv* env);
// When an exception is pending: clears it, logs one line naming `where`, returns true.
bool LogException(JNIEnv* env, std::string_view where);

// Dotted binary name of a class ("a.b.C$D").
std::string ClassName(JNIEnv* env, jclass cls);

// A local reference for a value: strings as java.lang.String, numbers and
// booleans boxed. Null for a null value.
jobject ToJava(JNIEnv* env, const Value& value);
// The value of a Java reference: strings become text, boxes become numbers
// and booleans, other objects global references; with `asObject`, every
// non-null reference stays an object.
Value FromJava(JNIEnv* env, jobject object, bool asObject = false);

// Frees every local reference made while it lives.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : env_(env) { ok_ = env_->PushLocalFrame(capacity) == 0; if (!ok_) env_->ExceptionClear(); }
    ~LocalFrame() { if (ok_) env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_ = false;
};

}  // namespace Java::Detail
