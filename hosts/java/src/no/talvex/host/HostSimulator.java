package no.talvex.host;

import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Plays the Android host app around the configurator module: starts it on a
 * content folder, answers its requests from a sample data document and a
 * financing formula, runs a script of host calls and user actions, and prints
 * every message between the two as one JSON line on standard output. The
 * module's own log goes to standard error.
 */
public final class HostSimulator {
    private static final float FRAME = 1.0f / 60.0f;

    private static final String USAGE = String.join("\n",
            "usage: talvex-host [options]",
            "",
            "Starts the configurator on a content folder as the Android host app would, then",
            "reads commands from --script FILE or standard input, one a line. Commands wait for",
            "onOrbixReady (the data answered, the start-up done), as the interactive prompt does;",
            "with --no-answer-data they run at once. At the end of the input it steps frames until",
            "the module is idle and exits 0 (with --strict, 1 when a command was rejected).",
            "",
            "options:",
            "  --content DIR        content folder (default: the repository's content/)",
            "  --data FILE          data document sent in answer to onRequestData",
            "                       (default: hosts/samples/data-nb-NO.json)",
            "  --no-answer-data     do not answer onRequestData",
            "  --no-answer-price    do not answer onRequestMonthlyPrice",
            "  --script FILE        read commands from FILE instead of standard input",
            "  --bridge-object NAME scene object the inbound operations are sent to (default TalvexBridge)",
            "  --desktop            play a web page in a desktop browser instead of the Android app:",
            "                       no proxy (the host's calls go by message), the module hears a",
            "                       desktop and lays itself out for one (mouse cursors, desktop tutorial)",
            "  --touch              play the Android app on a handheld (touch) device, the default;",
            "                       the native app's bridge always makes the module lay out for mobile",
            "  --width W --height H the screen the module sees, in pixels (default 1920 x 1080)",
            "  --render             draw with the renderer (needs a display: scripts/run --render",
            "                       starts a private Xvfb), for snapshot",
            "  --idle-limit S       stop waiting for idle after S simulated seconds (default 30)",
            "  --full               print long texts in full (default: a text over 200 characters",
            "                       shows its first 80 and its length, and a configuration its \"totalPrice\")",
            "  --strict             exit 1 at the end when any command was rejected",
            "  --version            print the configurator's version and exit",
            "  --help               this text",
            "",
            "commands (an ARG of @FILE is replaced by the file's text; a relative FILE is",
            "relative to the script's folder, or to the working folder for standard input):",
            "  InitData ARG | InitNewLocale ARG | LoadConfiguration ARG | SetCDNURL ARG",
            "  SetMonthlyPrice N | SetPixelRatio N | SetIsMobileWebgl I | SetOrientation I",
            "  DoLoad | DoUnload     the inbound operations, by message-by-name on the bridge object",
            "  GetVersion           the bridge's GetVersion, called directly; prints its result",
            "  proxy METHOD [ARG]   a call on the configurator's Java proxy: initData ARG,",
            "                       InitNewLocale ARG, GetVersion, setCDNURL ARG, setMonthlyPrice N",
            "  send OBJECT METHOD [ARG]  any message by name, ARG as text",
            "  select FEATURE-ID    the user picks a feature in the configurator panel; a feature the",
            "                       rules make unavailable or hidden is refused with its status and reason",
            "  list                 the feature sets and features with availability and price text",
            "  frames N             step N frames",
            "  seconds S            step S seconds of simulated time, frame by frame at 60 frames a second",
            "  view NAME            ask for the view NAME (view-main, view-summary, ...) as a panel would",
            "  animate PARAMETER [true|false|toggle]  set a boolean parameter of the car's animation",
            "                       controller (DoorsOpen, TrunkOpen, ChargingFlapOpen, LightsOn), toggle by default",
            "  back                 go back one view, as a back button would",
            "  orbit DX DY [FRAMES] drag the live orbital camera by DX, DY pixels over FRAMES frames (10)",
            "  zoom D               turn the mouse wheel D notches over the live orbital camera",
            "  pointer X Y          move the mouse to X, Y pixels (top-left origin), one frame",
            "  press | release      the primary mouse button down or up, one frame",
            "  drag DX DY [FRAMES]  press, move the mouse by DX, DY over FRAMES frames (10), release",
            "  touch ID PHASE X Y   finger ID began|moved|ended|canceled at X, Y, one frame",
            "  wheel D              turn the mouse wheel D notches, one frame",
            "  click ELEMENT        press the UI element of that name at its centre, as a user would",
            "  swipe ELEMENT DX [FRAMES]  drag a finger from the element's centre by DX layout pixels (a strip of tiles)",
            "  state                print the module's platform, bridge, view and screen state, and the car's",
            "                       animation parameters with each layer's state and progress (the times",
            "                       its clip has played since the state began: 1 at the end of one play;",
            "                       a clip holding its last pose goes on counting), and the live camera",
            "                       with the engine camera's pose",
            "  snapshot FILE.png [W H]  write what the screen shows (3D and UI) as a PNG (with --render;",
            "                       W x H default to the screen's size)",
            "  help                 this text, as one JSON line {\"frame\":N,\"help\":\"...\"}",
            "  quit                 stop at once",
            "  Blank lines and lines starting with # are skipped.",
            "",
            "output, one JSON object a line:",
            "  {\"frame\":N,\"msg\":\"onUpdateConfig\",\"args\":[...]}   a call of the module on the host",
            "  {\"frame\":N,\"host\":\"InitData\",\"via\":\"message\",\"args\":[...]}   a call of the host on the",
            "      module (via message, proxy or entry; with \"result\" when it returns one)",
            "  {\"frame\":N,\"state\":{...}}   {\"frame\":N,\"list\":[...]}   {\"frame\":N,\"note\":\"...\"}",
            "  {\"frame\":N,\"line\":L,\"error\":\"...\"}   a rejected command: one line for the command on",
            "      line L, with the frame it ran in; \"from\":\"module\" when the module logged the error",
            "      (also on standard error). A message's errors come once the next frame delivered it.",
            "  {\"frame\":N,\"error\":\"...\",\"from\":\"module\"}   an error of the module no command made",
            "  {\"frame\":N,\"line\":L,\"note\":\"...\"}   what the module left undone without an error",
            "      (a view asked for while the view changes is dropped)",
            "",
            "onRequestData is answered with proxy initData and the data document (with --desktop:",
            "InitData by message). onRequestMonthlyPrice is answered with proxy setMonthlyPrice",
            "(with --desktop: SetMonthlyPrice by message):",
            "  " + MonthlyPrice.FORMULA);

    private final PrintStream out =
            new PrintStream(new FileOutputStream(FileDescriptor.out), false, StandardCharsets.UTF_8);
    private final ArrayDeque<Runnable> pending = new ArrayDeque<>();

    private String content = System.getProperty("talvex.content", "content");
    private String dataFile = Paths.get(System.getProperty("talvex.samples", "hosts/samples"), "data-nb-NO.json")
            .toString();
    private boolean answerData = true;
    private boolean answerPrice = true;
    private String script;
    private String bridgeObject = "TalvexBridge";
    private boolean handheld = true;
    private int screenWidth;
    private int screenHeight;
    private double idleLimit = 30;
    private boolean full;
    private boolean render;
    private boolean version;
    private boolean strict;
    private boolean ready;
    private int rejected;

    private String dataDocument;
    private OrbixNativeInterface.IOrbixJavaProxy proxy;
    private Double lastTotal;
    private Path baseDir = Paths.get("");
    private int line;

    /** One line of the script: what rejected it, the simulator's reason first. */
    private static final class Command {
        final int line;
        final long frame;
        // Errors the module logs while the command runs are the command's; a mere wait has none.
        final boolean ownsModuleErrors;
        String reason;
        final List<String> moduleErrors = new ArrayList<>();
        long sentAt = -1;  // the frame a message of the command was sent in, -1 for none

        Command(int line, long frame, boolean ownsModuleErrors) {
            this.line = line;
            this.frame = frame;
            this.ownsModuleErrors = ownsModuleErrors;
        }
    }

    // The command running now, or null; the commands whose messages the next frame delivers.
    private Command current;
    private final List<Command> awaiting = new ArrayList<>();

    public static void main(String[] args) {
        HostSimulator sim = new HostSimulator();
        int code = sim.run(args);
        TalvexModule.release();
        sim.out.flush();
        System.exit(code);
    }

    private int run(String[] args) {
        Integer bad = parseOptions(args);
        if (bad != null) {
            return bad;
        }
        if (answerData) {
            try {
                dataDocument = Files.readString(Paths.get(dataFile), StandardCharsets.UTF_8);
            } catch (IOException e) {
                error("cannot read the data document " + dataFile + ": " + e.getMessage()
                        + "; onRequestData goes unanswered");
            }
        }
        // --version prints one line and nothing of the start-up.
        OrbixNativeInterface.setListener(version ? (method, a) -> { } : this::onHostMessage);
        if (!TalvexModule.create(content, handheld)) {
            error("the module did not start on " + content);
            return 1;
        }
        if (screenWidth > 0 || screenHeight > 0) {
            TalvexModule.setScreen(screenWidth > 0 ? screenWidth : 1920, screenHeight > 0 ? screenHeight : 1080);
        }
        // Only the snapshots draw: stepping frames stays as fast as without rendering.
        if (render && !version && !TalvexModule.enableRendering(0, 0)) {
            error("--render: rendering did not start (see the module's log); snapshot will fail");
        }
        drain();
        if (version) {
            out.println("talvex-host " + TalvexModule.bridgeVersion());
            TalvexModule.destroy();
            return 0;
        }
        try {
            boolean interactive = script == null && System.console() != null;
            BufferedReader in;
            if (script != null) {
                Path p = Paths.get(script);
                baseDir = p.toAbsolutePath().getParent();
                in = Files.newBufferedReader(p, StandardCharsets.UTF_8);
            } else {
                in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
            }
            try (BufferedReader reader = in) {
                if (interactive) {
                    stepUntilIdle();
                } else if (answerData && dataDocument != null) {
                    stepUntilReady();
                }
                String text;
                while (true) {
                    if (interactive) {
                        System.err.print("talvex> ");
                        System.err.flush();
                    }
                    text = reader.readLine();
                    if (text == null) {
                        break;
                    }
                    line++;
                    if (!run(text.trim())) {
                        TalvexModule.destroy();
                        return exitStatus();
                    }
                    if (interactive) {
                        stepUntilIdle();
                    }
                }
            }
        } catch (IOException e) {
            error("cannot read commands: " + e.getMessage());
            TalvexModule.destroy();
            return 1;
        }
        stepUntilIdle();
        TalvexModule.destroy();
        return exitStatus();
    }

    private int exitStatus() {
        return strict && rejected > 0 ? 1 : 0;
    }

    /** Runs one command of the script and says what rejected it; false for quit. */
    private boolean run(String text) {
        String name = text.isEmpty() ? "" : text.split("\\s+", 2)[0];
        boolean waits = name.equals("frames") || name.equals("seconds");
        current = new Command(line, TalvexModule.frameCount(), !waits);
        Command ran = current;
        boolean goOn;
        try {
            goOn = command(text);
            drain();
        } finally {
            current = null;
        }
        if (ran.reason != null || !ran.moduleErrors.isEmpty()) {
            reject(ran);
        } else if (ran.sentAt >= 0) {
            awaiting.add(ran);
        }
        return goOn;
    }

    /** The one line of a rejected command, on the frame it ran in. */
    private void reject(Command c) {
        rejected++;
        String fields = "\"line\":" + c.line + ",";
        if (c.reason != null) {
            fields += "\"error\":" + Json.quote(c.reason);
        } else {
            fields += "\"error\":" + Json.quote(String.join("; ", c.moduleErrors)) + ",\"from\":\"module\"";
        }
        printAt(c.frame, fields);
    }

    private static int pixels(String text) {
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    private Integer parseOptions(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            boolean hasValue = i + 1 < args.length;
            switch (a) {
                case "--help":
                case "-h":
                    out.println(USAGE);
                    return 0;
                case "--no-answer-data":
                    answerData = false;
                    break;
                case "--no-answer-price":
                    answerPrice = false;
                    break;
                case "--desktop":
                    handheld = false;
                    break;
                case "--touch":
                    handheld = true;
                    break;
                case "--width":
                case "--height": {
                    int px = hasValue ? pixels(args[i + 1]) : -1;
                    if (px <= 0) {
                        System.err.println("talvex-host: " + a + " needs a whole number of pixels above 0 (see --help)");
                        return 2;
                    }
                    i++;
                    if (a.equals("--width")) {
                        screenWidth = px;
                    } else {
                        screenHeight = px;
                    }
                    break;
                }
                case "--full":
                    full = true;
                    break;
                case "--render":
                    render = true;
                    break;
                case "--strict":
                    strict = true;
                    break;
                case "--version":
                    version = true;
                    break;
                case "--content":
                case "--data":
                case "--script":
                case "--bridge-object":
                case "--idle-limit":
                    if (!hasValue) {
                        System.err.println("talvex-host: " + a + " needs a value (see --help)");
                        return 2;
                    }
                    String v = args[++i];
                    if (a.equals("--content")) {
                        content = v;
                    } else if (a.equals("--data")) {
                        dataFile = v;
                    } else if (a.equals("--script")) {
                        script = v;
                    } else if (a.equals("--bridge-object")) {
                        bridgeObject = v;
                    } else {
                        try {
                            idleLimit = Double.parseDouble(v);
                        } catch (NumberFormatException e) {
                            idleLimit = -1;
                        }
                        if (!(idleLimit >= 0) || Double.isInfinite(idleLimit)) {
                            System.err.println("talvex-host: --idle-limit needs a number of seconds, not '" + v + "'");
                            return 2;
                        }
                    }
                    break;
                default:
                    System.err.println("talvex-host: unknown option " + a + " (see --help)");
                    return 2;
            }
        }
        return null;
    }

    // ---- the module's calls on the host ----

    private void onHostMessage(String method, Object[] args) {
        List<String> shown = new ArrayList<>();
        for (Object a : args) {
            shown.add(show(a));
        }
        print("\"msg\":" + Json.quote(method) + ",\"args\":[" + String.join(",", shown) + "]");
        switch (method) {
            case "onOrbixStart":
                ready = false;
                break;
            case "onOrbixReady":
                ready = true;
                break;
            case "registerOrbixProxy":
                if (args.length == 1 && args[0] instanceof OrbixNativeInterface.IOrbixJavaProxy) {
                    proxy = (OrbixNativeInterface.IOrbixJavaProxy) args[0];
                }
                break;
            case "onRequestData":
                // Like a real app, answer from the main loop rather than from inside the module's call.
                if (answerData && dataDocument != null) {
                    pending.add(() -> answer("initData", "InitData", Arg.TEXT, dataDocument));
                }
                break;
            case "onUpdateConfig":
                if (args.length == 1 && args[0] instanceof String) {
                    Double total = MonthlyPrice.totalOf((String) args[0]);
                    if (total != null) {
                        lastTotal = total;
                    } else {
                        note("onUpdateConfig carries no readable \"totalPrice\"");
                    }
                }
                break;
            case "onRequestMonthlyPrice":
                if (answerPrice) {
                    pending.add(() -> {
                        if (lastTotal == null) {
                            note("no configuration total yet: onRequestMonthlyPrice goes unanswered");
                        } else {
                            answer("setMonthlyPrice", "SetMonthlyPrice", Arg.FLOAT,
                                    Float.toString(MonthlyPrice.fromTotal(lastTotal)));
                        }
                    });
                }
                break;
            default:
                break;
        }
    }

    private String show(Object a) {
        if (a == null) {
            return "null";
        }
        if (a instanceof Number || a instanceof Boolean) {
            return a.toString();
        }
        return Json.quote(shorten(a.toString()));
    }

    private String shorten(String s) {
        if (full || s.length() <= 200) {
            return s;
        }
        int cut = s.offsetByCodePoints(0, Math.min(80, s.codePointCount(0, s.length())));
        String shortened = s.substring(0, cut) + "\u2026 (" + s.length() + " chars)";
        // A configuration ends with its total, which is what a reader of a long one looks for.
        int total = s.lastIndexOf(",\"totalPrice\":");
        if (total >= cut && s.length() - total <= 120) {
            shortened += " \u2026" + s.substring(total);
        }
        return shortened;
    }

    // ---- the host's calls on the module ----

    private void printHost(String name, String via, List<String> args, String result) {
        List<String> shown = new ArrayList<>();
        for (String a : args) {
            shown.add(Json.quote(shorten(a)));
        }
        print("\"host\":" + Json.quote(name) + ",\"via\":" + Json.quote(via) + ",\"args\":["
                + String.join(",", shown) + "]" + (result != null ? ",\"result\":" + Json.quote(result) : ""));
    }

    /**
     * Answers the module: on the proxy the native app is handed, or, as a web page does, by the
     * inbound operation's message on the bridge object.
     */
    private void answer(String proxyMethod, String operation, Arg kind, String arg) {
        if (proxy != null || handheld) {
            proxyCall(proxyMethod, arg);
        } else {
            inbound(operation, kind, arg);
            drain();
        }
    }

    private void proxyCall(String method, String arg) {
        if (proxy == null) {
            error("proxy " + method + ": the configurator has not registered its proxy");
            return;
        }
        switch (method) {
            case "initData":
                printHost(method, "proxy", List.of(arg), null);
                proxy.initData(arg);
                break;
            case "InitNewLocale":
                printHost(method, "proxy", List.of(arg), null);
                proxy.InitNewLocale(arg);
                break;
            case "setCDNURL":
                printHost(method, "proxy", List.of(arg), null);
                proxy.setCDNURL(arg);
                break;
            case "setMonthlyPrice": {
                Float price = number(arg);
                if (price == null) {
                    error("proxy setMonthlyPrice needs a number, not '" + arg + "'");
                    return;
                }
                printHost(method, "proxy", List.of(arg), null);
                proxy.setMonthlyPrice(price);
                break;
            }
            case "GetVersion":
                printHost(method, "proxy", List.of(), proxy.GetVersion());
                break;
            default:
                error("proxy has no method '" + method
                        + "' (initData, InitNewLocale, GetVersion, setCDNURL, setMonthlyPrice)");
                return;
        }
        drain();
    }

    private enum Arg { NONE, TEXT, INT, FLOAT }

    private static Arg inboundArg(String op) {
        switch (op) {
            case "InitData":
            case "InitNewLocale":
            case "LoadConfiguration":
            case "SetCDNURL":
                return Arg.TEXT;
            case "SetMonthlyPrice":
            case "SetPixelRatio":
                return Arg.FLOAT;
            case "SetIsMobileWebgl":
            case "SetOrientation":
                return Arg.INT;
            case "DoLoad":
            case "DoUnload":
                return Arg.NONE;
            default:
                return null;
        }
    }

    /** Runs one command; false for quit. */
    private boolean command(String text) {
        if (text.isEmpty() || text.startsWith("#")) {
            return true;
        }
        int space = text.indexOf(' ');
        String name = space < 0 ? text : text.substring(0, space);
        String rest = space < 0 ? "" : text.substring(space + 1).trim();
        Arg kind = inboundArg(name);
        if (kind != null) {
            inbound(name, kind, rest);
            return true;
        }
        switch (name) {
            case "quit":
                return false;
            case "help":
                print("\"help\":" + Json.quote(USAGE));
                break;
            case "frames": {
                Long n = count(rest);
                if (n == null) {
                    error("frames needs a whole number of frames, not '" + rest + "'");
                } else {
                    steps(n);
                }
                break;
            }
            case "seconds": {
                Double s = seconds(rest);
                if (s == null) {
                    error("seconds needs a number of seconds, not '" + rest + "'");
                } else {
                    steps(Math.round(s * 60));
                }
                break;
            }
            case "GetVersion":
                if (!rest.isEmpty()) {
                    error("GetVersion takes no argument");
                    break;
                }
                printHost("GetVersion", "entry", List.of(), TalvexModule.bridgeVersion());
                break;
            case "proxy": {
                if (rest.isEmpty()) {
                    error("proxy needs a method name");
                    break;
                }
                int sp = rest.indexOf(' ');
                String method = sp < 0 ? rest : rest.substring(0, sp);
                String arg = sp < 0 ? "" : rest.substring(sp + 1).trim();
                if (method.equals("GetVersion") && !arg.isEmpty()) {
                    error("proxy GetVersion takes no argument");
                    break;
                }
                String value = resolve(arg);
                if (value != null) {
                    proxyCall(method, value);
                }
                break;
            }
            case "send": {
                String[] parts = rest.split(" ", 3);
                if (rest.isEmpty() || parts.length < 2) {
                    error("send needs an object and a method: send OBJECT METHOD [ARG]");
                    break;
                }
                if (parts.length == 2) {
                    printHost(parts[1], "message", List.of(), null);
                    TalvexModule.sendNone(parts[0], parts[1], messageTag());
                } else {
                    String value = resolve(parts[2].trim());
                    if (value == null) {
                        break;
                    }
                    printHost(parts[1], "message", List.of(value), null);
                    TalvexModule.sendText(parts[0], parts[1], value, messageTag());
                }
                break;
            }
            case "select": {
                if (rest.isEmpty() || rest.indexOf(' ') >= 0) {
                    error("select needs one feature id");
                    break;
                }
                if (!ready) {
                    error("select: the configurator is not ready yet (no onOrbixReady)");
                    break;
                }
                printHost("select", "entry", List.of(rest), null);
                String refused = TalvexModule.selectFeature(rest);
                if (refused != null) {
                    error("select: " + refused);
                }
                drain();
                break;
            }
            case "view": {
                if (rest.isEmpty() || rest.indexOf(' ') >= 0) {
                    error("view needs one view name");
                    break;
                }
                printHost("view", "entry", List.of(rest), null);
                int r = TalvexModule.requestView(rest);
                if (r < 0) {
                    error("view: this build has no view manager");
                } else if (r == 0) {
                    error("view: there is no view '" + rest + "'");
                }
                drain();
                break;
            }
            case "back":
                if (!rest.isEmpty()) {
                    error("back takes no argument");
                    break;
                }
                printHost("back", "entry", List.of(), null);
                if (TalvexModule.goBack() < 0) {
                    error("back: this build has no view manager");
                }
                drain();
                break;
            case "list":
                if (!rest.isEmpty()) {
                    error("list takes no argument");
                } else if (!ready) {
                    error("list: the configurator is not ready yet (no onOrbixReady)");
                } else {
                    print("\"list\":" + TalvexModule.featureList());
                }
                break;
            case "animate": {
                String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+");
                String mode = parts.length > 1 ? parts[1] : "toggle";
                if (parts.length < 1 || parts.length > 2 || !(mode.equals("true") || mode.equals("false") || mode.equals("toggle"))) {
                    error("animate needs a parameter and true, false or toggle: animate PARAMETER [true|false|toggle]");
                    break;
                }
                if (!ready) {
                    error("animate: the configurator is not ready yet (no onOrbixReady)");
                    break;
                }
                printHost("animate", "entry", List.of(parts[0], mode), null);
                String refused = TalvexModule.animate(parts[0], mode);
                if (refused != null) {
                    error("animate: " + refused);
                }
                drain();
                break;
            }
            case "orbit": {
                String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+");
                if (parts.length < 2 || parts.length > 3) {
                    error("orbit needs a drag in pixels: orbit DX DY [FRAMES]");
                    break;
                }
                if (!ready) {
                    error("orbit: the configurator is not ready yet (no onOrbixReady)");
                    break;
                }
                try {
                    float dx = Float.parseFloat(parts[0]);
                    float dy = Float.parseFloat(parts[1]);
                    int frames = parts.length > 2 ? Integer.parseInt(parts[2]) : 10;
                    printHost("orbit", "entry", List.of(parts), null);
                    String refused = TalvexModule.orbit(dx, dy, frames);
                    if (refused != null) {
                        error("orbit: " + refused);
                    }
                    drain();
                } catch (NumberFormatException e) {
                    error("orbit needs numbers: orbit DX DY [FRAMES]");
                }
                break;
            }
            case "zoom": {
                if (rest.isEmpty() || rest.indexOf(' ') >= 0) {
                    error("zoom needs wheel notches: zoom D");
                    break;
                }
                if (!ready) {
                    error("zoom: the configurator is not ready yet (no onOrbixReady)");
                    break;
                }
                try {
                    float notches = Float.parseFloat(rest);
                    printHost("zoom", "entry", List.of(rest), null);
                    String refused = TalvexModule.zoom(notches);
                    if (refused != null) {
                        error("zoom: " + refused);
                    }
                    drain();
                } catch (NumberFormatException e) {
                    error("zoom needs a number: zoom D");
                }
                break;
            }
            case "pointer":
            case "press":
            case "release":
            case "drag":
            case "touch":
            case "wheel":
                pointerInput(name, rest);
                break;
            case "click": {
                if (rest.isEmpty() || rest.indexOf(' ') >= 0) {
                    error("click needs one element name: click ELEMENT");
                    break;
                }
                printHost("click", "entry", List.of(rest), null);
                String refused = TalvexModule.click(rest);
                if (refused != null) {
                    error("click: " + refused);
                }
                drain();
                break;
            }
            case "swipe": {
                String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+");
                if (parts.length < 2 || parts.length > 3) {
                    error("swipe needs an element and a distance: swipe ELEMENT DX [FRAMES]");
                    break;
                }
                float dx;
                int frames;
                try {
                    dx = Float.parseFloat(parts[1]);
                    frames = parts.length == 3 ? Integer.parseInt(parts[2]) : 20;
                } catch (NumberFormatException e) {
                    error("swipe: '" + rest + "' is no element, distance and frame count");
                    break;
                }
                if (!Float.isFinite(dx) || frames < 1 || frames > 600) {
                    error("swipe: the distance must be a number and the frames 1 to 600");
                    break;
                }
                printHost("swipe", "entry", List.of(parts), null);
                String refused = TalvexModule.swipe(parts[0], dx, frames);
                if (refused != null) {
                    error("swipe: " + refused);
                }
                drain();
                break;
            }
            case "state":
                print("\"state\":" + TalvexModule.state() + ",\"animation\":" + TalvexModule.animationState()
                        + ",\"camera\":" + TalvexModule.cameraState() + ",\"pointer\":" + TalvexModule.pointerState());
                break;
            case "snapshot":
                snapshot(rest);
                break;
            default:
                error("unknown command '" + name + "' (see help)");
        }
        return true;
    }

    // The user's pointer: the words after the command are numbers, but a touch's phase.
    private void pointerInput(String name, String rest) {
        String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+");
        String usage;
        int min;
        int max;
        switch (name) {
            case "pointer": usage = "pointer X Y"; min = 2; max = 2; break;
            case "drag": usage = "drag DX DY [FRAMES]"; min = 2; max = 3; break;
            case "touch": usage = "touch ID PHASE X Y"; min = 4; max = 4; break;
            case "wheel": usage = "wheel D"; min = 1; max = 1; break;
            default: usage = name; min = 0; max = 0; break;
        }
        if (parts.length < min || parts.length > max) {
            error(name + " needs: " + usage);
            return;
        }
        if (!ready) {
            error(name + ": the configurator is not ready yet (no onOrbixReady)");
            return;
        }
        try {
            String kind = name;
            float[] v = new float[3];
            if (name.equals("touch")) {
                kind = "touch-" + parts[1].toLowerCase(java.util.Locale.ROOT);
                v[0] = Float.parseFloat(parts[0]);
                v[1] = Float.parseFloat(parts[2]);
                v[2] = Float.parseFloat(parts[3]);
            } else {
                for (int i = 0; i < parts.length; ++i) v[i] = Float.parseFloat(parts[i]);
                if (name.equals("drag") && parts.length == 2) v[2] = 10;
            }
            printHost(name, "entry", List.of(parts), null);
            String refused = TalvexModule.pointer(kind, v[0], v[1], v[2]);
            if (refused != null) {
                error(name + ": " + refused);
            }
            drain();
        } catch (NumberFormatException e) {
            error(name + " needs numbers: " + usage);
        }
    }

    private void snapshot(String rest) {
        String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+");
        if (parts.length != 1 && parts.length != 3) {
            error("snapshot needs a file and optionally a size: snapshot FILE.png [W H]");
            return;
        }
        int w = screenWidth > 0 ? screenWidth : 1920;
        int h = screenHeight > 0 ? screenHeight : 1080;
        if (parts.length == 3) {
            w = pixels(parts[1]);
            h = pixels(parts[2]);
            if (w <= 0 || h <= 0) {
                error("snapshot: the size needs two whole numbers of pixels above 0, not '" + parts[1] + " "
                        + parts[2] + "'");
                return;
            }
        }
        if (!render) {
            error("snapshot: rendering is off (start with --render)");
            return;
        }
        String file = baseDir.resolve(parts[0]).toString();
        boolean written = TalvexModule.snapshot(file, w, h);
        printHost("snapshot", "entry", List.of(file, Integer.toString(w), Integer.toString(h)),
                written ? "written" : "failed");
        drain();
    }

    private void inbound(String op, Arg kind, String rest) {
        switch (kind) {
            case NONE:
                if (!rest.isEmpty()) {
                    error(op + " takes no argument");
                    return;
                }
                printHost(op, "message", List.of(), null);
                TalvexModule.sendNone(bridgeObject, op, messageTag());
                return;
            case TEXT: {
                if (rest.isEmpty()) {
                    error(op + " needs an argument (text or @FILE)");
                    return;
                }
                String value = resolve(rest);
                if (value == null) {
                    return;
                }
                printHost(op, "message", List.of(value), null);
                TalvexModule.sendText(bridgeObject, op, value, messageTag());
                return;
            }
            case INT: {
                Long n = integer(rest);
                if (n == null || n < Integer.MIN_VALUE || n > Integer.MAX_VALUE) {
                    error(op + " needs a whole number, not '" + rest + "'");
                    return;
                }
                printHost(op, "message", List.of(rest), null);
                TalvexModule.sendInt(bridgeObject, op, n.intValue(), messageTag());
                return;
            }
            case FLOAT: {
                Float f = number(rest);
                if (f == null) {
                    error(op + " needs a number, not '" + rest + "'");
                    return;
                }
                printHost(op, "message", List.of(rest), null);
                TalvexModule.sendFloat(bridgeObject, op, f, messageTag());
                return;
            }
            default:
                break;
        }
    }

    /** The argument itself, or the text of the file an @ names; null (after an error line) when unreadable. */
    private String resolve(String arg) {
        if (!arg.startsWith("@")) {
            return arg;
        }
        Path p = baseDir.resolve(arg.substring(1));
        try {
            return Files.readString(p, StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            error("cannot read " + p + ": " + e.getMessage());
            return null;
        }
    }

    private static Long integer(String s) {
        try {
            return Long.parseLong(s);
        } catch (NumberFormatException e) {
            return null;
        }
    }

    private static Long count(String s) {
        Long n = integer(s);
        return n != null && n >= 0 ? n : null;
    }

    private static Double seconds(String s) {
        try {
            double d = Double.parseDouble(s);
            return d >= 0 && d <= 86400 ? d : null;
        } catch (NumberFormatException e) {
            return null;
        }
    }

    private static Float number(String s) {
        try {
            float f = Float.parseFloat(s);
            return Float.isFinite(f) ? f : null;
        } catch (NumberFormatException e) {
            return null;
        }
    }

    // ---- frames ----

    private void steps(long n) {
        for (long i = 0; i < n; i++) {
            TalvexModule.step(FRAME);
            drain();
        }
    }

    /** Steps until the module says it is ready, for at most the idle limit. */
    private void stepUntilReady() {
        long limit = Math.round(idleLimit * 60);
        drain();
        for (long n = 0; !ready; n++) {
            if (n >= limit) {
                note(String.format(Locale.ROOT, "no onOrbixReady after %.1f s of simulated time; commands run now",
                        idleLimit));
                return;
            }
            TalvexModule.step(FRAME);
            drain();
        }
    }

    private void stepUntilIdle() {
        long limit = Math.round(idleLimit * 60);
        long n = 0;
        drain();
        while (!(TalvexModule.isIdle() && pending.isEmpty())) {
            if (n++ >= limit) {
                out.flush();
                System.err.println(String.format(Locale.ROOT,
                        "talvex-host: the module is still busy after %.1f s of simulated time; stopping", idleLimit));
                return;
            }
            TalvexModule.step(FRAME);
            drain();
        }
    }

    /** The tag of a message the running command sends: its line, or 0 outside a command. */
    private int messageTag() {
        if (current == null) {
            return 0;
        }
        current.sentAt = TalvexModule.frameCount();
        return current.line;
    }

    private Command commandOf(int tag) {
        if (tag > 0) {
            if (current != null && current.line == tag) {
                return current;
            }
            for (Command c : awaiting) {
                if (c.line == tag) {
                    return c;
                }
            }
        }
        return current != null && current.ownsModuleErrors ? current : null;
    }

    /**
     * Prints what the module logged, each error with the command it belongs to, then runs the
     * answers queued while it was calling the host.
     */
    private void drain() {
        for (String e : TalvexModule.takeErrors()) {
            int tab = e.indexOf('\t');
            Command owner = commandOf(Integer.parseInt(e.substring(0, tab)));
            String text = e.substring(tab + 1);
            if (owner != null) {
                owner.moduleErrors.add(text);
            } else {
                print("\"error\":" + Json.quote(text) + ",\"from\":\"module\"");
            }
        }
        for (String n : TalvexModule.takeNotes()) {
            int tab = n.indexOf('\t');
            Command owner = commandOf(Integer.parseInt(n.substring(0, tab)));
            String where = owner != null ? "\"line\":" + owner.line + "," : "";
            print(where + "\"note\":" + Json.quote(n.substring(tab + 1)));
        }
        // A frame has run since these messages went out: their deliveries have said all they say.
        long frame = TalvexModule.frameCount();
        for (java.util.Iterator<Command> it = awaiting.iterator(); it.hasNext();) {
            Command c = it.next();
            if (frame > c.sentAt) {
                it.remove();
                if (!c.moduleErrors.isEmpty()) {
                    reject(c);
                }
            }
        }
        Runnable r;
        while ((r = pending.poll()) != null) {
            // An answer the simulator gives on its own is no command of the script.
            Command running = current;
            current = null;
            try {
                r.run();
            } finally {
                current = running;
            }
        }
    }

    // ---- output ----

    private void print(String fields) {
        printAt(TalvexModule.frameCount(), fields);
    }

    private void printAt(long frame, String fields) {
        out.println("{\"frame\":" + frame + "," + fields + "}");
        out.flush();
    }

    /** The running command is rejected for `what`; outside a command, one error line at once. */
    private void error(String what) {
        if (current != null) {
            if (current.reason == null) {
                current.reason = what;
            }
            return;
        }
        print("\"error\":" + Json.quote(what));
    }

    private void note(String what) {
        print("\"note\":" + Json.quote(what));
    }
}
