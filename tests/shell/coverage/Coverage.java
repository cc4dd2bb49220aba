import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.jacoco.core.analysis.Analyzer;
import org.jacoco.core.analysis.CoverageBuilder;
import org.jacoco.core.analysis.IClassCoverage;
import org.jacoco.core.analysis.ICounter;
import org.jacoco.core.analysis.IMethodCoverage;
import org.jacoco.core.tools.ExecFileLoader;

/**
 * Line coverage of the Android host and shell over every scenario run: the total, each class,
 * and the methods that no run entered.
 *
 *   java Coverage EXEC_FOLDER CLASS_FOLDER REPORT
 */
public final class Coverage {
    private Coverage() {}

    public static void main(String[] args) throws IOException {
        if (args.length != 3) {
            System.err.println("usage: Coverage EXEC_FOLDER CLASS_FOLDER REPORT");
            System.exit(2);
        }
        ExecFileLoader loader = new ExecFileLoader();
        File[] runs = new File(args[0]).listFiles((dir, name) -> name.endsWith(".exec"));
        if (runs == null || runs.length == 0) {
            System.err.println("no coverage data in " + args[0]);
            System.exit(1);
        }
        for (File run : runs) {
            loader.load(run);
        }
        CoverageBuilder builder = new CoverageBuilder();
        new Analyzer(loader.getExecutionDataStore(), builder).analyzeAll(new File(args[1]));
        List<IClassCoverage> classes = new ArrayList<>(builder.getClasses());
        classes.sort((a, b) -> a.getName().compareTo(b.getName()));
        int covered = 0;
        int total = 0;
        StringBuilder lines = new StringBuilder();
        List<String> unentered = new ArrayList<>();
        for (IClassCoverage c : classes) {
            // The R classes are the resource build's.
            if (simple(c.getName()).matches("R(\\$.*)?")) {
                continue;
            }
            ICounter counter = c.getLineCounter();
            covered += counter.getCoveredCount();
            total += counter.getTotalCount();
            lines.append(String.format("  %-40s %5.1f %% of %d lines%s%n", simple(c.getName()),
                percent(counter.getCoveredCount(), counter.getTotalCount()),
                counter.getTotalCount(), missed(c)));
            for (IMethodCoverage m : c.getMethods()) {
                if (m.getMethodCounter().getCoveredCount() == 0) {
                    unentered.add(simple(c.getName()) + "." + m.getName() + m.getDesc());
                }
            }
        }
        try (PrintStream out = new PrintStream(args[2], StandardCharsets.UTF_8.name())) {
            for (PrintStream p : new PrintStream[] {out, System.out}) {
                p.printf(
                    "Line coverage of hosts/android over %d JVM test runs: %.1f %% (%d of %d)%n",
                    runs.length, percent(covered, total), covered, total);
                p.print(lines);
                p.println("Methods no run entered: " + (unentered.isEmpty() ? "none" : ""));
                for (String m : unentered) {
                    p.println("  " + m);
                }
            }
        }
    }

    // The lines of the class that no run reached, as ", not run: 12, 40-43".
    private static String missed(IClassCoverage c) {
        StringBuilder text = new StringBuilder();
        int from = -1;
        for (int line = c.getFirstLine(); line <= c.getLastLine() + 1; ++line) {
            boolean missed =
                line <= c.getLastLine() && c.getLine(line).getStatus() == ICounter.NOT_COVERED;
            if (missed && from < 0) {
                from = line;
            } else if (!missed && from >= 0) {
                text.append(text.length() == 0 ? ", not run: " : ", ").append(from);
                if (line - 1 > from) {
                    text.append('-').append(line - 1);
                }
                from = -1;
            }
        }
        return text.toString();
    }

    private static double percent(int part, int whole) {
        return whole == 0 ? 100.0 : 100.0 * part / whole;
    }

    private static String simple(String internalName) {
        return internalName.substring(internalName.lastIndexOf('/') + 1);
    }
}
