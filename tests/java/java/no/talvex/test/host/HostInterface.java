package no.talvex.test.host;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for a host application's interface class: a singleton with a
 * nested proxy interface, receiving calls by name and a registered proxy.
 */
public final class HostInterface {
    /** What the host calls back into native code. */
    public interface IProxy {
        void initData(String json);

        String GetVersion();

        void setMonthlyPrice(float price);
    }

    private static HostInterface instance;
    private static int instances;

    private final List<String> calls = new ArrayList<>();
    private IProxy proxy;

    private HostInterface() {}

    public static HostInterface getInstance() {
        if (instance == null) {
            instance = new HostInterface();
            instances++;
        }
        return instance;
    }

    public static int instancesMade() {
        return instances;
    }

    public void onOrbixStart() {
        calls.add("onOrbixStart()");
    }

    public void onTrack(String cat, String action, String label, String value) {
        calls.add("onTrack(" + cat + "," + action + "," + label + "," + value + ")");
    }

    public void onToggleNativeMenu(int show) {
        calls.add("onToggleNativeMenu(" + show + ")");
    }

    public void registerOrbixProxy(IProxy p) {
        proxy = p;
        calls.add("registerOrbixProxy");
    }

    public String lastCall() {
        return calls.isEmpty() ? "" : calls.get(calls.size() - 1);
    }

    /** The host side of a session: hands data over and asks for the version. */
    public String drive(String json, float price) {
        proxy.initData(json);
        proxy.setMonthlyPrice(price);
        return proxy.GetVersion();
    }
}
