package no.talvex.java;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Forwards every call on a proxy to a native callback identified by a handle.
 * The native side owns the callback; once it lets go, the handle is simply
 * unknown there and calls come back as null.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private final long handle;
    private final String interfaceName;

    private NativeInvocationHandler(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    /** Called from native code: a proxy for {@code iface} bound to {@code handle}. */
    static Object create(Class<?> iface, long handle) {
        ClassLoader loader = iface.getClassLoader();
        if (loader == null) {
            loader = NativeInvocationHandler.class.getClassLoader();
        }
        return Proxy.newProxyInstance(loader, new Class<?>[] {iface},
                new NativeInvocationHandler(handle, iface.getName()));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            // Identity semantics, so hosts can keep proxies in collections
            // without calling into native code.
            switch (method.getName()) {
                case "equals":
                    return proxy == args[0];
                case "hashCode":
                    return System.identityHashCode(proxy);
                default:
                    return "NativeProxy[" + interfaceName + "]";
            }
        }
        Object result = invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
        return coerce(result, method.getReturnType());
    }

    // The native side answers with Integer, Long, Float, Double, Boolean,
    // String or an object; fit numbers to the declared type, since Proxy does
    // not convert between boxes itself.
    private static Object coerce(Object value, Class<?> type) {
        if (type == void.class) {
            return null;
        }
        if (type == boolean.class) {
            return value instanceof Boolean ? value : Boolean.FALSE;
        }
        if (type.isPrimitive() || Number.class.isAssignableFrom(type)) {
            if (value == null) {
                return type.isPrimitive() ? convert(0, type) : null;
            }
            if (value instanceof Number) {
                Object converted = convert((Number) value, type);
                if (converted != null) {
                    return converted;
                }
            }
        }
        if (type == Character.class && value instanceof Number) {
            return (char) ((Number) value).intValue();
        }
        return value;
    }

    private static Object convert(Number n, Class<?> type) {
        if (type == int.class || type == Integer.class) return n.intValue();
        if (type == long.class || type == Long.class) return n.longValue();
        if (type == float.class || type == Float.class) return n.floatValue();
        if (type == double.class || type == Double.class) return n.doubleValue();
        if (type == short.class || type == Short.class) return n.shortValue();
        if (type == byte.class || type == Byte.class) return n.byteValue();
        if (type == char.class) return (char) n.intValue();
        return type.isInstance(n) ? n : null;
    }

    private static native Object invokeNative(long handle, String method, Object[] args);
}
