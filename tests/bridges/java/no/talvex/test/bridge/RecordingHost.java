package no.talvex.test.bridge;

import java.util.ArrayList;
import java.util.List;
import no.talvex.host.OrbixNativeInterface;

/** Records what the configurator calls on the host, one line a call: name(arg, ...). */
public final class RecordingHost {
    private static final List<String> CALLS = new ArrayList<>();
    private static OrbixNativeInterface.IOrbixJavaProxy proxy;

    private RecordingHost() {}

    public static void install() {
        OrbixNativeInterface.setListener(RecordingHost::record);
    }

    private static synchronized void record(String method, Object[] args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                b.append(", ");
            }
            Object a = args[i];
            if (a instanceof String) {
                b.append('"').append(a).append('"');
            } else if (a instanceof Integer) {
                b.append("Integer ").append(a);
            } else if (a instanceof OrbixNativeInterface.IOrbixJavaProxy) {
                proxy = (OrbixNativeInterface.IOrbixJavaProxy) a;
                b.append("proxy");
            } else {
                b.append(a);
            }
        }
        CALLS.add(b.append(')').toString());
    }

    /** The calls since the last take, one a line, and forgets them. */
    public static synchronized String take() {
        String out = String.join("\n", CALLS);
        CALLS.clear();
        return out;
    }

    /** The proxy the configurator registered last (without asking the host for its instance). */
    public static synchronized OrbixNativeInterface.IOrbixJavaProxy proxy() {
        return proxy;
    }
}
