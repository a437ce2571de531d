package no.talvex.test;

/** An interface native code implements through a proxy. */
public interface Greeter {
    String greet(String name, int times);

    int count();

    boolean ready();

    float scale(float value);

    long big();

    void notify(String event);

    /** Java-side users of a Greeter, as a host would hold one. */
    final class Users {
        private static Greeter held;

        private Users() {}

        public static String greetTwice(Greeter g, String name) {
            return g.greet(name, 2);
        }

        public static void hold(Greeter g) {
            held = g;
        }

        public static String greetHeld(String name) {
            return held.greet(name, 1);
        }

        public static int countHeld() {
            return held.count();
        }

        public static boolean readyHeld() {
            return held.ready();
        }

        public static float scaleHeld(float value) {
            return held.scale(value);
        }

        public static long bigHeld() {
            return held.big();
        }

        public static void notifyHeld(String event) {
            held.notify(event);
        }

        public static String describeHeld() {
            return held.toString() + "|" + held.equals(held) + "|" + (held.hashCode() == System.identityHashCode(held));
        }
    }
}
