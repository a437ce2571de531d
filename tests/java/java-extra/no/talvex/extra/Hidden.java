package no.talvex.extra;

/** Reachable only through an application class loader, never the system one. */
public final class Hidden {
    private Hidden() {}

    public static String where() {
        return "hidden";
    }
}
