package no.talvex.host;

import java.util.Map;

/** The host's financing offer: an annuity loan on the configuration's total price. */
final class MonthlyPrice {
    static final int MONTHS = 36;
    static final double YEARLY_RATE = 0.049;
    static final double DOWN_PAYMENT = 0.35;

    static final String FORMULA =
            "monthly = round(P * r / (1 - (1 + r)^-n)), with P = total * (1 - 0.35) (35 % down payment),\n"
            + "          r = 0.049 / 12 (4.9 % a year, monthly), n = 36 months;\n"
            + "          total = \"totalPrice\" of the last onUpdateConfig";

    private MonthlyPrice() {}

    static long fromTotal(double total) {
        double principal = total * (1 - DOWN_PAYMENT);
        double r = YEARLY_RATE / 12;
        return Math.round(principal * r / (1 - Math.pow(1 + r, -MONTHS)));
    }

    /**
     * The total of a serialised configuration: "totalPrice" is text in the
     * market's general number format (a comma or a point before the fraction,
     * no grouping). Null when the document has none that reads as a number.
     */
    static Double totalOf(String configuration) {
        Object doc;
        try {
            doc = Json.parse(configuration);
        } catch (Json.ParseException e) {
            return null;
        }
        if (!(doc instanceof Map)) {
            return null;
        }
        Object total = ((Map<?, ?>) doc).get("totalPrice");
        if (total instanceof Double) {
            return (Double) total;
        }
        if (!(total instanceof String)) {
            return null;
        }
        String t = ((String) total).replace("\u2212", "-").replaceAll("[\\s\u00a0\u202f]", "");
        if (t.indexOf(',') >= 0 && t.indexOf('.') < 0) {
            t = t.replace(',', '.');
        }
        try {
            double v = Double.parseDouble(t);
            return Double.isFinite(v) ? v : null;
        } catch (NumberFormatException e) {
            return null;
        }
    }
}
