// The command line: what each option sets, the defaults that follow from others, and a clear
// message for every argument that is refused.
#include "hosts/core/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Takes the arguments by value because it puts the program name in front and hands out writable
// pointers into the strings.
bool parse(std::vector<std::string> args, Options& options, std::string& error) {
    args.insert(args.begin(), "vantoquell-preview");
    std::vector<char*> argv;
    for (std::string& a : args) {
        // These pointers stay valid because args is not changed after the insert above; adding to
        // it later could move the strings.
        argv.push_back(a.data());
    }
    // As in main, argv ends with a null pointer that the count leaves out: argc is args.size(),
    // one less than argv.size().
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(PreviewOptions, DefaultsAreAPhoneOverTwoPages) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    // The world follows from the surface when not given: twice its width, 2 * 540 = 1080, and the
    // same height.
    EXPECT_EQ(o.worldWidth, 1080);
    EXPECT_EQ(o.worldHeight, 960);
    // The Given fields tell a default from a value that was typed, which the value alone cannot
    // show: "--out out" would leave the same text in out.
    EXPECT_FALSE(o.worldGiven);
    EXPECT_EQ(o.seconds, 8.0);
    EXPECT_FALSE(o.secondsGiven);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.seed, 1);
    EXPECT_EQ(o.warmup, 150.0);
    EXPECT_TRUE(o.touches.empty());
    EXPECT_FALSE(o.swipe);
    EXPECT_EQ(o.out, "out");
    EXPECT_FALSE(o.outGiven);
    EXPECT_TRUE(o.store.empty() && o.record.empty() && o.replay.empty());
    EXPECT_FALSE(o.window);
    EXPECT_FALSE(o.help);
}

TEST(PreviewOptions, EachOptionSetsItsField) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const Options&)> check;
    };
    const Case cases[] = {
        {{"--size", "16x4096"},
         [](const Options& o) {
             EXPECT_EQ(o.width, 16);
             EXPECT_EQ(o.height, 4096);
             EXPECT_EQ(o.worldWidth, 32) << "two pages of the surface";
             EXPECT_EQ(o.worldHeight, 4096);
         }},
        {{"--size=300x200", "--world", "1x1000000"},
         [](const Options& o) {
             EXPECT_EQ(o.width, 300);
             EXPECT_EQ(o.worldWidth, 1);
             EXPECT_EQ(o.worldHeight, 1000000);
             EXPECT_TRUE(o.worldGiven);
         }},
        {{"--seconds", "0.001"},
         [](const Options& o) {
             EXPECT_EQ(o.seconds, 0.001);
             EXPECT_TRUE(o.secondsGiven);
         }},
        // An hour at 240 fps is a window's session; headless, more frames than a run may render.
        {{"--window", "--seconds=3600", "--warmup", "0", "--fps", "240"},
         [](const Options& o) {
             EXPECT_EQ(o.seconds, 3600.0);
             EXPECT_EQ(o.warmup, 0.0);
             EXPECT_EQ(o.fps, 240);
         }},
        // The most frames a headless run may render.
        {{"--seconds", "1000", "--fps", "100"}, [](const Options& o) { EXPECT_EQ(o.fps, 100); }},
        {{"--seed", "-9223372036854775808"}, [](const Options& o) { EXPECT_EQ(o.seed, LONG_MIN); }},
        {{"--touch", "10,20@0", "--touch=-5.5,1e3@7.999", "--swipe"},
         [](const Options& o) {
             ASSERT_EQ(o.touches.size(), 2u);
             EXPECT_EQ(o.touches[0].x, 10.0f);
             EXPECT_EQ(o.touches[0].y, 20.0f);
             EXPECT_EQ(o.touches[0].at, 0.0);
             EXPECT_EQ(o.touches[1].x, -5.5f);
             EXPECT_EQ(o.touches[1].y, 1000.0f);
             EXPECT_EQ(o.touches[1].at, 7.999);
             EXPECT_TRUE(o.swipe);
         }},
        {{"--out", "pictures", "--record", "a/b.txt"},
         [](const Options& o) {
             EXPECT_EQ(o.out, "pictures");
             EXPECT_TRUE(o.outGiven);
             EXPECT_EQ(o.record, "a/b.txt");
         }},
        {{"--replay", "t.txt", "--out", "r"},
         [](const Options& o) {
             EXPECT_EQ(o.replay, "t.txt");
             EXPECT_EQ(o.out, "r");
         }},
        {{"--store", "s", "--seed", "4", "--fps", "24", "--seconds", "3", "--warmup", "9"},
         [](const Options& o) {
             EXPECT_EQ(o.store, "s");
             EXPECT_EQ(o.seed, 4);
             EXPECT_FALSE(o.outGiven);
         }},
        {{"--window", "--out", "w", "--seconds", "30", "--record", "w.txt"},
         [](const Options& o) {
             EXPECT_TRUE(o.window);
             EXPECT_TRUE(o.outGiven);
             EXPECT_TRUE(o.secondsGiven);
         }},
    };
    std::set<std::string> named;
    for (const Case& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << c.args[0] << ": " << error;
        EXPECT_FALSE(o.help) << c.args[0];
        c.check(o);
        for (const std::string& arg : c.args) {
            named.insert(arg.substr(0, arg.find('=')));
        }
    }
    // Every option of the table but --help (HelpEndsTheParseWhereverItStands) has a case here.
    for (const OptionSpec& spec : optionSpecs()) {
        EXPECT_TRUE(named.count(spec.name) == 1 || std::string(spec.name) == "--help")
            << spec.name << " has no case";
    }
}

TEST(PreviewOptions, HelpEndsTheParseWhereverItStands) {
    // In the second list the unknown "--bogus" stands after "--help" and must not be reached; the
    // valid "--seed 3" before it must not stop help from being found.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--seed", "3", "--help", "--bogus"}}) {
        Options o;
        std::string error;
        // Asking for help counts as success, so a caller has to look at the help field before it
        // starts a run.
        EXPECT_TRUE(parse(args, o, error)) << error;
        EXPECT_TRUE(o.help);
    }
    const std::string usage = usageText();
    EXPECT_EQ(usage.rfind("usage: vantoquell-preview [options]\n", 0), 0u);
    for (const char* option :
         {"--size", "--world", "--seconds", "--fps", "--warmup", "--seed", "--touch", "--swipe",
          "--out", "--store", "--window", "--record", "--replay", "--help"}) {
        // Two spaces before and one after the name match an option's own entry and not a mention
        // such as "--window" inside a sentence.
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
}

TEST(PreviewOptions, TheUsageShowsEachOptionOfTheTableWithItsValueAndHelp) {
    const std::string usage = usageText();
    EXPECT_EQ(usage.rfind("usage: vantoquell-preview [options]\n", 0), 0u);
    EXPECT_EQ(usage.back(), '\n');
    // Where the next search starts. It moves forward with each match, which is how the order of
    // the table is checked as well as the presence of its entries.
    size_t from = 0;
    for (const OptionSpec& spec : optionSpecs()) {
        // "  NAME VALUE", then the help from column 19, its later lines under its first.
        std::string first = std::string("  ") + spec.name;
        if (spec.value != nullptr) {
            first += std::string(" ") + spec.value;
        }
        std::string help = spec.help;
        // Searching again from at + 1 passes the newline just handled and walks over the inserted
        // spaces to the next one.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
            help.insert(at + 1, std::string(19, ' '));
        }
        // Padding fills the entry to 19 characters: "  --swipe" has 9 and gets 10 spaces. The name
        // and value together must not exceed 19, as the difference is unsigned.
        const std::string lines = first + std::string(19 - first.size(), ' ') + help + "\n";
        // The newline in front ties the match to the start of a line; for the first option it is
        // the one that ends a line of the heading.
        const size_t at = usage.find("\n" + lines, from);
        EXPECT_NE(at, std::string::npos) << spec.name << " is not shown, or not in table order";
        // at is the newline before the entry and lines leaves that one out, so the sum lands on
        // the entry's own last newline, which then serves as the one before the next entry. After
        // a miss the position stays, so the remaining options are still checked.
        from = at == std::string::npos ? from : at + lines.size();
    }
    // from now stands on the last entry's closing newline; being the final character means no text
    // follows the options.
    EXPECT_EQ(from, usage.size() - 1) << "the options end the usage";
}

TEST(PreviewOptions, EveryOptionOfTheTableTakesAValueOrRefusesOne) {
    for (const OptionSpec& spec : optionSpecs()) {
        const std::string name = spec.name;
        Options o;
        std::string error;
        if (spec.value == nullptr) {
            EXPECT_FALSE(parse({name + "=1"}, o, error)) << name;
            EXPECT_EQ(error, name + " takes no value");
            EXPECT_FALSE(spec.expected) << name << ": a flag refuses no value of its own";
        } else {
            EXPECT_FALSE(parse({name}, o, error)) << name;
            EXPECT_EQ(error, name + " needs a value");
            // Each refused value names what was expected; a path refuses only an empty one.
            EXPECT_FALSE(parse({name + "="}, o, error)) << name;
            EXPECT_EQ(error, spec.expected ? name + ": expected " + spec.expected + ", got ''"
                                           : name + " needs a non-empty path");
        }
    }
}

TEST(PreviewOptions, RefusesABadArgumentWithAMessageNamingIt) {
    struct Case {
        std::vector<std::string> args;
        // The whole message, compared exactly; it also labels the case when a check fails.
        std::string error;
    };
    // Values just past a limit show where it lies: 15 and 4097 for a side of the surface, 241 for
    // fps, 3600.5 for seconds. A touch must come before the end of the run, so 8 is refused in a
    // run of 8 s, and 2.5 once --seconds is 2. A quoted word is cut after 40 characters, so 41
    // nines appear as 40 and "...". The last cases hold arguments that are valid alone and refused
    // together.
    const Case cases[] = {
        {{"-v"}, "unexpected argument '-v'"},
        {{"--sise", "1x1"}, "unknown option '--sise'"},
        {{"--swipe=1"}, "--swipe takes no value"},
        {{"--window="}, "--window takes no value"},
        {{"--fps"}, "--fps needs a value"},
        {{"--size", ""}, "--size: expected WxH with sides from 16 to 4096 pixels, got ''"},
        {{"--size", "15x100"},
         "--size: expected WxH with sides from 16 to 4096 pixels, got '15x100'"},
        {{"--size", "100x4097"},
         "--size: expected WxH with sides from 16 to 4096 pixels, got '100x4097'"},
        {{"--size", "x100"}, "--size: expected WxH with sides from 16 to 4096 pixels, got 'x100'"},
        {{"--size", "100X100"},
         "--size: expected WxH with sides from 16 to 4096 pixels, got '100X100'"},
        {{"--world", "1000001x5"},
         "--world: expected WxH with sides from 1 to 1000000, got '1000001x5'"},
        {{"--seconds", "0"}, "--seconds: expected seconds above 0, at most 3600, got '0'"},
        {{"--seconds", "3600.5"},
         "--seconds: expected seconds above 0, at most 3600, got '3600.5'"},
        {{"--seconds", "inf"}, "--seconds: expected seconds above 0, at most 3600, got 'inf'"},
        {{"--warmup", "-0.5"}, "--warmup: expected seconds from 0 to 3600, got '-0.5'"},
        {{"--fps", "241"},
         "--fps: expected a whole number of frames per second from 1 to 240, got '241'"},
        {{"--seed", ""}, "--seed: expected an integer, got ''"},
        {{"--seed", "1.0"}, "--seed: expected an integer, got '1.0'"},
        // A bad word is quoted short, with what a terminal would act on escaped.
        {{"--seed", "\x1b]0;x\x07"}, "--seed: expected an integer, got '\\x1b]0;x\\x07'"},
        {{"--seed", std::string(41, '9')},
         "--seed: expected an integer, got '" + std::string(40, '9') + "...'"},
        {{"--\x1b[31m"}, "unknown option '--\\x1b[31m'"},
        {{"\x9b"}, "unexpected argument '\\x9b'"},
        {{"--touch", "1,2@-1"},
         "--touch: expected X,Y@T (surface pixels, seconds), for example 270,480@1.5, got "
         "'1,2@-1'"},
        {{"--touch", "1e7,2@1"},
         "--touch: expected X,Y@T (surface pixels, seconds), for example 270,480@1.5, got "
         "'1e7,2@1'"},
        {{"--touch", "1,2@"},
         "--touch: expected X,Y@T (surface pixels, seconds), for example 270,480@1.5, got '1,2@'"},
        {{"--touch", "5,5@8"}, "--touch at 8 s is not within the run of 8 s"},
        {{"--seconds", "2", "--touch", "5,5@2.5"}, "--touch at 2.5 s is not within the run of 2 s"},
        {{"--out="}, "--out needs a non-empty path"},
        {{"--store", ""}, "--store needs a non-empty path"},
        {{"--replay="}, "--replay needs a non-empty path"},
        {{"--replay", "t", "--size", "100x100"},
         "--replay takes the sizes, the seed and every call from the trace: only --out goes "
         "with it"},
        {{"--replay", "t", "--swipe"},
         "--replay takes the sizes, the seed and every call from the trace: only --out goes "
         "with it"},
        {{"--replay", "t", "--record", "r"},
         "--replay cannot be combined with --window, --store or --record"},
        {{"--replay", "t", "--store", "s"},
         "--replay cannot be combined with --window, --store or --record"},
        {{"--store", "s", "--out", "o"},
         "--store sets its own sizes and script: it goes with --seed, --fps, --seconds and "
         "--warmup only"},
        {{"--store", "s", "--window"},
         "--store sets its own sizes and script: it goes with --seed, --fps, --seconds and "
         "--warmup only"},
        {{"--window", "--swipe"},
         "--touch and --swipe script headless runs; in the window, click and use the arrow keys"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        // The message is compared as well as the result, since an argument refused for the wrong
        // reason would also return false.
        EXPECT_FALSE(parse(c.args, o, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
