package no.talvex.host;

/**
 * The host app's side of the configurator bridge. The configurator fetches the
 * one instance through {@link #getInstance()} and calls the methods below by
 * name; it hands over the object the host calls back on with
 * {@link #registerOrbixProxy}. What the host does with each message is up to
 * the {@link Listener} the app installs.
 */
public class OrbixNativeInterface {

    /** What the configurator implements for the host's inbound calls. */
    public interface IOrbixJavaProxy {
        void initData(String json);

        void InitNewLocale(String json);

        String GetVersion();

        void setCDNURL(String url);

        void setMonthlyPrice(float price);
    }

    /** Receives every call the configurator makes on the host, by method name. */
    public interface Listener {
        void onMessage(String method, Object[] args);
    }

    private static final Object LOCK = new Object();
    private static OrbixNativeInterface instance;
    private static int instanceRequests;
    private static Listener listener;

    private volatile IOrbixJavaProxy proxy;

    protected OrbixNativeInterface() {}

    public static OrbixNativeInterface getInstance() {
        synchronized (LOCK) {
            instanceRequests++;
            if (instance == null) {
                instance = new OrbixNativeInterface();
            }
        }
        emit("getInstance");
        return instance;
    }

    /** How often {@link #getInstance()} has been called in this process. */
    public static int instanceRequests() {
        synchronized (LOCK) {
            return instanceRequests;
        }
    }

    public static void setListener(Listener l) {
        synchronized (LOCK) {
            listener = l;
        }
    }

    /** The proxy the configurator registered last, or null before it did. */
    public IOrbixJavaProxy getProxy() {
        return proxy;
    }

    private static void emit(String method, Object... args) {
        Listener l;
        synchronized (LOCK) {
            l = listener;
        }
        if (l != null) {
            l.onMessage(method, args);
        }
    }

    public void registerOrbixProxy(IOrbixJavaProxy p) {
        proxy = p;
        emit("registerOrbixProxy", p);
    }

    public void onOrbixStart() {
        emit("onOrbixStart");
    }

    public void onOrbixReady() {
        emit("onOrbixReady");
    }

    /**
     * The splash screen has gone and the configurator shows. Called only on a host that declares
     * this method: an app written before it is not told.
     */
    public void onOrbixDisplay() {
        emit("onOrbixDisplay");
    }

    public void onRequestData() {
        emit("onRequestData");
    }

    public void onRequestConfiguration() {
        emit("onRequestConfiguration");
    }

    public void onUpdateConfig(String config) {
        emit("onUpdateConfig", config);
    }

    public void onClickID(String id, String data) {
        emit("onClickID", id, data);
    }

    public void onShare(String service) {
        emit("onShare", service);
    }

    public void onSharePhoto(String imageData, String service) {
        emit("onSharePhoto", imageData, service);
    }

    public void onTrack(String cat, String action, String label, String value) {
        emit("onTrack", cat, action, label, value);
    }

    public void onToggleNativeMenu(Integer show) {
        emit("onToggleNativeMenu", show);
    }

    public void onTutorialDone() {
        emit("onTutorialDone");
    }

    public void onRequestMonthlyPrice() {
        emit("onRequestMonthlyPrice");
    }

    public void onOpenMonthlyPriceDisclaimerPopup() {
        emit("onOpenMonthlyPriceDisclaimerPopup");
    }

    /** The theme the configurator applies; only a host that is not the native app is told. */
    public void onChangeHostTheme(String themeId) {
        emit("onChangeHostTheme", themeId);
    }

    /** The configurator has unloaded; only a host that is not the native app is told. */
    public void onUnload() {
        emit("onUnload");
    }
}
