#pragma once
// Text between C++ (UTF-8) and Java (UTF-16). JNI's own "UTF" functions use
// modified UTF-8, which mangles characters outside the BMP and aborts on
// malformed input under CheckJNI; these convert properly and never fail:
// malformed input becomes U+FFFD.
#include <jni.h>

#include <string>
#include <string_view>

namespace Java {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A new local java.lang.String, or null when the VM cannot allocate it.
jstring NewString(JNIEnv* env, std::string_view utf8);
// The text of `text`; empty for null.
std::string ToUtf8(JNIEnv* env, jstring text);

}  // namespace Java
