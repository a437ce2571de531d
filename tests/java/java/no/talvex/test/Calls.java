package no.talvex.test;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

/** Targets for the native call tests: statics, instances, overloads, failures. */
public class Calls {
    public static String greet(String name) {
        return "hello " + name;
    }

    public static int add(int a, int b) {
        return a + b;
    }

    public static int addBoxed(Integer a, Integer b) {
        return a + b;
    }

    public static long widen(long a, double b) {
        return a + (long) b;
    }

    public static String describe(Object o) {
        return o == null ? "null" : o.getClass().getSimpleName() + ":" + o;
    }

    public static String pick(String s) {
        return "string";
    }

    public static String pick(int i) {
        return "int";
    }

    public static String pick(Object o) {
        return "object";
    }

    public static String pick(float f) {
        return "float";
    }

    public static String echo(String s) {
        return s;
    }

    public static int utf16Length(String s) {
        return s.length();
    }

    public static String nothing() {
        return null;
    }

    public static Integer boxedSeven() {
        return 7;
    }

    public static boolean isTrue(boolean b) {
        return b;
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static int failQuietly() {
        throw new UnsupportedOperationException();
    }

    public static String threadName() {
        return Thread.currentThread().getName();
    }

    public static boolean isDaemonThread() {
        return Thread.currentThread().isDaemon();
    }

    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) {
                n++;
            }
        }
        return n;
    }

    /** A loader over a jar that is not on the class path, as an app's loader would be. */
    public static ClassLoader loaderFor(String jar) throws MalformedURLException {
        return new URLClassLoader(new URL[] {new File(jar).toURI().toURL()}, Calls.class.getClassLoader());
    }

    // ---- instances ----

    private final String prefix;
    private int count;

    public Calls() {
        this("");
    }

    public Calls(String prefix) {
        this.prefix = prefix;
    }

    public Calls(int broken) {
        throw new IllegalArgumentException("no calls for " + broken);
    }

    public String prefixed(String s) {
        return prefix + s;
    }

    public void bump(int by) {
        count += by;
    }

    public int getCount() {
        return count;
    }

    public Calls copy() {
        Calls c = new Calls(prefix);
        c.count = count;
        return c;
    }

    public static Calls create(String prefix) {
        return new Calls(prefix);
    }

    public static List<String> list(String a, String b) {
        List<String> l = new ArrayList<>();
        l.add(a);
        l.add(b);
        return l;
    }
}
