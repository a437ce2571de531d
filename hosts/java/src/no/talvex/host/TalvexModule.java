package no.talvex.host;

/**
 * The configurator module inside this process. Every method must be called on
 * the one thread that created the module: it is the module's main thread, and
 * the frames, the messages and the calls back into the host all run on it.
 */
public final class TalvexModule {
    static {
        System.loadLibrary("talvex_host");
    }

    private TalvexModule() {}

    /** Creates the module on a content folder and starts it; false when it cannot start (logged). */
    public static native boolean create(String contentRoot, boolean handheld);

    /** One frame of {@code delta} seconds. */
    public static native void step(float delta);

    public static native long frameCount();

    /** Nothing queued for the next frame and no routine waiting on frames or time. */
    public static native boolean isIdle();

    /**
     * Message-by-name, delivered at the start of the next frame. The error lines its delivery
     * writes are tagged with {@code line} (0: none) in {@link #takeErrors()}.
     */
    public static native void sendNone(String objectName, String method, int line);

    public static native void sendText(String objectName, String method, String argument, int line);

    public static native void sendInt(String objectName, String method, int argument, int line);

    public static native void sendFloat(String objectName, String method, float argument, int line);

    /** The bridge's GetVersion (the settings' version), or null without a bridge. */
    public static native String bridgeVersion();

    /** The user's choice of a feature, as the configurator panel plays it: null when selected, else why not. */
    public static native String selectFeature(String featureId);

    /** The feature sets and features with availability and price text, as a JSON array. */
    public static native String featureList();

    /**
     * The error lines the module logged since the last call (also on standard error), each as
     * "LINE\tTEXT": LINE is the tag of the message whose delivery wrote it, 0 for none.
     */
    public static native String[] takeErrors();

    /** What the module left undone without an error since the last call (a view request dropped), as takeErrors. */
    public static native String[] takeNotes();

    /** A panel's request for the view named NAME: 1 asked, 0 no such view, -1 no view manager. */
    public static native int requestView(String name);

    /** A back button: 1 asked, -1 no view manager. */
    public static native int goBack();

    /** The screen the module sees, in pixels. */
    public static native void setScreen(int width, int height);

    /** A JSON object describing the module's platform and bridge state. */
    public static native String state();

    /**
     * Turns rendering on: every frame then draws the main camera at width x height (0 x 0: only
     * for snapshots). False when rendering cannot start (logged), for one, without a display.
     */
    public static native boolean enableRendering(int width, int height);

    /** What the screen shows (the cameras and the UI), written as a PNG file of width x height; false when it fails (logged). */
    public static native boolean snapshot(String path, int width, int height);

    /** Plays a car animation: the parameter set to "true" or "false", or "toggle"d; null when started, else why not. */
    public static native String animate(String parameter, String mode);

    /** A JSON object with the car controller's parameters and each layer's state and progress. */
    public static native String animationState();

    /** A grab on the live orbital camera: the pointer moved by (dx, dy) pixels over frames; null when done, else why not. */
    public static native String orbit(float dx, float dy, int frames);

    /**
     * Pointer input, then one frame: "pointer" X Y, "press", "release", "drag" DX DY FRAMES, "wheel" D,
     * "touch-began|moved|ended|canceled" ID X Y. Null when played, else why not.
     */
    public static native String pointer(String kind, float a, float b, float c);

    /** What the pointer is over and the current cursors, as one JSON object. */
    public static native String pointerState();

    /** Notches of the mouse wheel on the live orbital camera; null when done, else why not. */
    public static native String zoom(float notches);

    /** Presses the named UI element as a user would (pointer down and up at its centre); null when pressed, else why not. */
    public static native String click(String element);

    /** Drags a finger across the named UI element by dx layout pixels over the frames; null when played, else why not. */
    public static native String swipe(String element, float dx, int frames);

    /** A JSON object with the live virtual camera and the engine camera's pose. */
    public static native String cameraState();

    public static native void destroy();

    /** Destroys the module and lets go of the VM; call it last, right before the process exits. */
    public static native void release();
}
