// The scene language: files, header, top-level forms, values, scopes, templates and included
// scenes, and the bounds on everything a file controls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/sexp/SexpReader.h"
#include "robot/device/Body.h"
#include "support/SceneDir.h"

using importertest::Imported;
using importertest::importFile;
using importertest::importText;
using importertest::scene;
using importertest::SceneDir;
using robot::importer::RSGException;
using robot::importer::RSGImporter;
using NodePtr = RSGImporter::NodePtr;

namespace {

// The macro's text and the folder are joined as they stand, so QOR_TEST_DIR has to end in a slash
// for the fixture paths to hold.
const std::string kFixtures = std::string(QOR_TEST_DIR) + "robot/importer/scenes/";

/** The names of a node's children, in order. */
std::vector<std::string> childNames(const NodePtr& node) {
    std::vector<std::string> names;
    for (const NodePtr& child : node->children())
        names.push_back(child->getName());
    return names;
}

/** Evaluates the expression text as a T; the error message when it fails. */
template <class T>
std::string evaluate(const std::string& text, const RSGImporter::VariableMap& defs, T& out) {
    // Wrapped in a list: a lone atom at the end of a text is never complete.
    parser::SexpReader reader("(" + text + ")");
    // The wrapping list is what next() returns. It is kept in a local because firstOf works from
    // its raw pointer, so it has to live until calValue is done.
    const parser::SexpPtr list = reader.next();
    // The data directory need not exist: evaluating an expression works on the parsed text and the
    // definitions and opens no scene file.
    RSGImporter importer("/nonexistent/");
    try {
        // The type of out selects the conversion. The tests below use text, float, int and bool,
        // which accept different spellings of the same value.
        importer.calValue(parser::firstOf(list.get()), defs, out);
    } catch (const RSGException& error) {
        // Handing the message back as a value lets a table row state its expected error as plain
        // text, with an empty text for success. Another exception type is not caught here and
        // fails the test.
        return error.what();
    }
    return std::string();
}

// The names carry their "$" and the values are texts, not numbers. Pairs such as "7" and "7.0", or
// "1" and " 1", exist to show how strictly the text of a variable is converted.
const RSGImporter::VariableMap kDefs = {
    {"$x", "c"},     {"$one", "1"},    {"$zero", "0"},  {"$true", "true"},  {"$inf", "inf"},
    {"$nan", "nan"}, {"$blank", " 1"}, {"$seven", "7"}, {"$sevenf", "7.0"}, {"$half", "0.5"},
};

}  // namespace

// Each row is a whole scene file, written to a directory of its own and imported. The rows follow
// the order in which a file is read: header, body, top-level forms, then the values inside them.
TEST(RSGImporterLanguageTest, ReportsEachMalformedFileWithItsMessage) {
    struct Case {
        const char* text;
        const char* error;  // empty: the import succeeds
    };
    // Messages are compared character by character, with their leading blanks and odd spelling, so
    // rewording one in the importer breaks its row. Some rows show a rule by contrast: the header
    // refuses 1.0 as an int although a literal argument of 3.9 is cut to 3, importScene is refused
    // at the top level but accepted inside a node, and $op fails because an operator is not looked
    // up as a variable.
    const Case cases[] = {
        // header
        {"", "read the RSG header failed!"},
        {"; only a comment\n;(RSG 0 1)\n", "read the RSG header failed!"},
        {"  \n\t\n", "read the RSG header failed!"},
        {"RSG 0 1 ()", "read the RSG header failed!"},
        {"(rsg 0 1) ()", "read the RSG header failed!"},
        {"((RSG) 0 1) ()", "read the RSG header failed!"},
        {"(RSG 0) ()", "read the RSG header failed!"},
        {"(RSG (0) 1) ()", "read the RSG header failed!"},
        {"(RSG 0 (1)) ()", "read the RSG header failed!"},
        {"(RSG 1 0) ()", " I can not only handle version 0.1!"},
        {"(RSG 0 2) ()", " I can not only handle version 0.1!"},
        {"(RSG 0 x) ()", "can not convert 'x' to int."},
        {"(RSG 0 1.0) ()", "can not convert '1.0' to int."},
        {"(RSG 0 1 extra) ()", ""},
        // body and top-level forms
        {"(RSG 0 1)", " read the RSG content failed!"},
        {"(RSG 0 1) body", " read the RSG content failed!"},
        {"(RSG 0 1) (", " read the RSG content failed!"},
        {"(RSG 0 1) () (nd Foo)", ""},  // after the body nothing is read
        {"(RSG 0 1) (nd)", " node is not a list!"},
        {"(RSG 0 1) (())", " can not get what to do!"},
        {"(RSG 0 1) (((nd) Transform))", " can not get what to do!"},
        {"(RSG 0 1) ((importScene x.rsg))", " I can not handle importScene"},
        {"(RSG 0 1) ((switch))", " I can not handle switch"},
        // def and templ
        {"(RSG 0 1) ((def x 1))", "define  failed!"},
        {"(RSG 0 1) ((def))", "define  failed!"},
        {"(RSG 0 1) ((def (x) 1))", "define  failed!"},
        {"(RSG 0 1) ((def $a))", "the input is not a value or list!"},
        {"(RSG 0 1) ((def $a 1 ignored))", ""},
        {"(RSG 0 1) ((templ $p))", "the arguments number is different."},
        {"(RSG 0 1) ((templ))", ""},
        // values
        {"(RSG 0 1) ((def $a (foo 1)))", "this is not an expression."},
        {"(RSG 0 1) ((def $a ()))", "this is not an expression."},
        {"(RSG 0 1) ((def $a ((eval) 1)))", "this is not an expression."},
        {"(RSG 0 1) ((def $a $b))", "the variable $b is not defined!"},
        {"(RSG 0 1) ((def $a (eval)))", "eval missing the first arg."},
        {"(RSG 0 1) ((def $a (eval 1 +)))", "eval missing the second arg."},
        {"(RSG 0 1) ((def $a (eval 1 (x) 2)))", "unknow eval operator formate."},
        {"(RSG 0 1) ((def $a (eval 1 % 2)))", "unknow eval operator."},
        {"(RSG 0 1) ((def $op +) (def $a (eval 1 $op 2)))", "unknow eval operator."},
        {"(RSG 0 1) ((nd Transform (setLocalPos 1 2)))", "unknow Vector3f formate."},
        {"(RSG 0 1) ((nd Transform (importScene)))", "unknow importScene name filename."},
        {"(RSG 0 1) ((nd Transform (importScene (x.rsg))))", "unknow importScene name filename."},
    };
    for (const Case& c : cases) {
        SceneDir dir;
        const Imported imported = importText(dir, c.text);
        // Text and flag are checked separately, so a failure that carried an empty message would
        // still be noticed in a row that expects success.
        EXPECT_EQ(imported.error, c.error) << c.text;
        EXPECT_EQ(imported.failed, *c.error != '\0') << c.text;
    }
}

// Asked for as text, a computed number shows exactly how it is written out, which matters because
// the later conversions to float, int and bool start from that text.
TEST(RSGImporterLanguageTest, EvaluatesTextArguments) {
    struct Case {
        const char* expression;
        const char* value;
    };
    // Operators apply strictly from left to right: 1 + 2 * 3 is 3 * 3 = 9, and 10 - 4 / 2 is 6 / 2
    // = 3. Grouping needs a nested eval, as in 0.5 + (2 * 3) = 6.5. Dividing by zero is no error
    // at this stage; it gives the text "inf", which the number conversions then refuse.
    const Case cases[] = {
        {"abc", "abc"},
        {"$x", "c"},
        {"(eval 1 + 2 * 3)", "9"},  // no precedence
        {"(eval 7)", "7"},
        {"(eval 2 ** 3)", "6"},  // the operator's first character alone counts
        {"(eval 10 - 4 / 2)", "3"},
        {"(eval 1 / 4)", "0.25"},
        {"(eval 1 / 3)", "0.333333343"},  // single precision, 9 digits
        {"(eval 1 / 0)", "inf"},
        {"(eval 100000 * 100000)", "1e+10"},
        {"(eval 0.0001 * 1)", "9.99999975e-05"},
        {"(eval $half + (eval 2 * 3))", "6.5"},
        {"(eval 2.5abc + 0)", "2.5"},
        {"(join a (eval 1 + 1) $x)", "a2c"},
        {"(join)", ""},
        {"(join ../ (join l r) /boxBody)", "../lr/boxBody"},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(evaluate(c.expression, kDefs, value), "") << c.expression;
        EXPECT_EQ(value, c.value) << c.expression;
    }
}

// Where a text comes from decides how it is converted. An atom written in place is read as far as
// it makes sense, so 2.5abc is 2.5; a text from a variable, eval or join has to be a number as a
// whole, so (join 1.5x) is an error.
TEST(RSGImporterLanguageTest, ConvertsLiteralsLenientlyAndComputedTextsStrictly) {
    struct FloatCase {
        const char* expression;
        float value;
        const char* error;
    };
    // Leniency ends at the range: 1e39 is above the largest float, about 3.4e38, and is an error
    // even as a literal. The word inf shows both sides, giving 0 when written in place and an
    // error when it comes from $inf.
    const FloatCase floats[] = {
        {"2.5abc", 2.5f, ""},
        {"abc", 0, ""},
        {"-1e-3", -0.001f, ""},
        {"$half", 0.5f, ""},
        {"(join 1.5)", 1.5f, ""},
        {"(eval 3 / 4)", 0.75f, ""},
        {"inf", 0, ""},  // a literal reads its leading number: none
        {"1e39", 0, "the number 1e39 is out of range."},
        {"(eval 1 / 0)", 0, "can not convert 'inf' to float."},
        {"$inf", 0, "can not convert 'inf' to float."},
        {"$nan", 0, "can not convert 'nan' to float."},
        {"$blank", 0, "can not convert ' 1' to float."},
        {"(join 1.5x)", 0, "can not convert '1.5x' to float."},
    };
    for (const FloatCase& c : floats) {
        float value = 0;
        EXPECT_EQ(evaluate(c.expression, kDefs, value), c.error) << c.expression;
        // In a row that expects an error only the message counts; its value column is a filler and
        // what the call left in the variable is not compared.
        if (*c.error == '\0') {
            EXPECT_FLOAT_EQ(value, c.value) << c.expression;
        }
    }

    struct IntCase {
        const char* expression;
        int value;
        const char* error;
    };
    // A literal 3.9 is cut to 3, but a computed 5 / 2 is refused because its text is "2.5". The
    // same rule refuses 1000000000 + 0: the value fits an int, yet eval writes it as "1e+09",
    // which is not the text of an int.
    const IntCase ints[] = {
        {"3.9", 3, ""},
        {"-2x", -2, ""},
        {"x", 0, ""},
        {"$seven", 7, ""},
        {"(eval 4 / 2)", 2, ""},
        {"99999999999", 0, "the number 99999999999 is out of range."},
        {"(eval 5 / 2)", 0, "can not convert '2.5' to int."},
        {"(eval 1000000000 + 0)", 0, "can not convert '1e+09' to int."},
        {"$sevenf", 0, "can not convert '7.0' to int."},
        {"$inf", 0, "can not convert 'inf' to int."},
    };
    for (const IntCase& c : ints) {
        int value = 0;
        EXPECT_EQ(evaluate(c.expression, kDefs, value), c.error) << c.expression;
        if (*c.error == '\0') {
            EXPECT_EQ(value, c.value) << c.expression;
        }
    }

    struct BoolCase {
        const char* expression;
        bool value;
        const char* error;
    };
    // The two ways of reading are nearly opposite here. A literal is true when it starts with t or
    // T, so 1 is false; a computed text has to be 1 or 0, so $one is true while $true is an error.
    const BoolCase bools[] = {
        {"true", true, ""},
        {"True", true, ""},
        {"t", true, ""},
        {"1", false, ""},  // a literal looks at its first letter only
        {"false", false, ""},
        {"\"\"", false, ""},
        {"$one", true, ""},
        {"$zero", false, ""},
        {"(eval 1 + 0)", true, ""},
        {"(eval 0 * 5)", false, ""},
        {"(join 1)", true, ""},
        {"$true", false, "can not convert 'true' to bool."},
        {"(eval 2)", false, "can not convert '2' to bool."},
        {"(join t)", false, "can not convert 't' to bool."},
    };
    for (const BoolCase& c : bools) {
        // Starting from the opposite of the expected value makes a row pass only if the call
        // really wrote its result.
        bool value = !c.value;
        EXPECT_EQ(evaluate(c.expression, kDefs, value), c.error) << c.expression;
        if (*c.error == '\0') {
            EXPECT_EQ(value, c.value) << c.expression;
        }
    }
}

TEST(RSGImporterLanguageTest, MissingOrNonValueArgumentsAreErrors) {
    RSGImporter importer("/nonexistent/");
    std::string text;
    EXPECT_THROW(importer.calValue(nullptr, kDefs, text), RSGException);
    math::TVector<float, 3> v;
    // The vector is read from the first value onward, and this list ends after two of the three it
    // needs.
    parser::SexpReader reader("(1 2)");
    const parser::SexpPtr pair = reader.next();
    try {
        importer.calVector3f(parser::firstOf(pair.get()), kDefs, v);
        // Without this line a call that threw nothing would pass, since the only check on the
        // message sits in the catch block.
        ADD_FAILURE() << "two values made a vector";
    } catch (const RSGException& e) {
        EXPECT_STREQ(e.what(), "unknow Vector3f formate.");
    }
}

TEST(RSGImporterLanguageTest, DefinitionsReachOnlyLaterFormsOfTheirScopeAndItsNestedNodes) {
    struct Case {
        const char* forms;
        std::vector<std::string> names;  // the names of the root's children
        const char* error;
    };
    // The names are those of the root's direct children, so a nested Transform does not show up in
    // them. A node that was not renamed appears under its type, Transform. In the last row $b is
    // computed as 5 * 2 = 10 when it is defined, and setting $a to 1 afterwards does not change
    // it.
    const Case cases[] = {
        // a second def overwrites the first for the forms after it
        {"(def $n a) (nd Transform (setName $n)) (def $n b) (nd Transform (setName $n))", {"a", "b"}, ""},
        // forms before a definition do not see it
        {"(nd Transform (setName $late)) (def $late 1)", {"Transform"}, "the variable $late is not defined!"},
        // a node's definition reaches its later commands and nested nodes ...
        {"(nd Transform (def $n inner) (nd Transform (setName $n)) (setName $n))", {"inner"}, ""},
        // ... but not its sibling
        {"(nd Transform (def $n inner)) (nd Transform (setName $n))",
         {"Transform", "Transform"},
         "the variable $n is not defined!"},
        // ... nor its parent
        {"(nd Transform (nd Transform (def $n inner)) (setName $n))",
         {"Transform"},
         "the variable $n is not defined!"},
        // a variable's value is stored evaluated
        {"(def $a 5) (def $b (eval $a * 2)) (def $a 1) (nd Transform (setName $b))", {"10"}, ""},
    };
    for (const Case& c : cases) {
        SceneDir dir;
        const Imported imported = importText(dir, scene(c.forms));
        EXPECT_EQ(imported.error, c.error) << c.forms;
        // The names are compared for failing rows too. A node is already in the tree when one of
        // its commands fails, which is why the rows with an undefined variable still list the
        // failing Transform under its default name.
        EXPECT_EQ(childNames(imported.root), c.names) << c.forms;
    }
}

TEST(RSGImporterLanguageTest, IncludedScenesHangBelowTheIncludingNodeWithTheirOwnScope) {
    const Imported imported = importFile(kFixtures, "include/robot.rsg");
    ASSERT_FALSE(imported.failed) << imported.error;
    EXPECT_EQ(childNames(imported.root), (std::vector<std::string>{"torso", "after"}));
    const NodePtr torso = imported.root->findByPath("torso");
    // This has to stop the test, because childNames goes through the pointer on the next line.
    ASSERT_TRUE(torso);
    EXPECT_EQ(childNames(torso), (std::vector<std::string>{"larm", "rarm"}));
    const auto mass = [&](const std::string& path) {
        const NodePtr node = imported.root->findByPath(path);
        const auto body = node ? boost::dynamic_pointer_cast<robot::device::Body>(node->data()) : nullptr;
        // A path that leads nowhere, or to something other than a body, gives -1, so the
        // comparison fails with a readable number instead of going through a null pointer.
        return body ? body->mass() : -1.0f;
    };
    // Both arms hold a body of the same name, so only the full path tells them apart. The
    // different masses show that each inclusion is evaluated with its own values.
    EXPECT_FLOAT_EQ(mass("torso/larm/boxBody"), 0.5f);
    EXPECT_FLOAT_EQ(mass("torso/rarm/boxBody"), 1.0f);

    // What the included file defined stays inside it.
    const Imported leaky = importFile(kFixtures, "include/leaky.rsg");
    EXPECT_EQ(leaky.error, "the variable $inner is not defined!");
}

TEST(RSGImporterLanguageTest, BindsTemplateParametersOneAfterAnother) {
    struct Case {
        const char* file;
        const char* name;  // of the node the included file makes
        const char* error;
    };
    // Binding in sequence is visible in the first row: had both arguments been evaluated before
    // either was bound, $x would have received the includer's own $y instead of the value just
    // given to the new one.
    const Case cases[] = {
        // (templ $y $x) with arguments $x $y: $y gets the includer's $x, then $x the new $y
        {"template/swap_main.rsg", "X-X", ""},
        // every templ starts again at the first argument; extra arguments are ignored
        {"template/twice_main.rsg", "qq", ""},
        {"template/short_main.rsg", "", "the arguments number is different."},
        {"template/bad_param_main.rsg", "", "unknow template formate."},
    };
    for (const Case& c : cases) {
        const Imported imported = importFile(kFixtures, c.file);
        EXPECT_EQ(imported.error, c.error) << c.file;
        // A failing row has no name to compare, and its tree need not have the shape the lines
        // below rely on.
        if (*c.error != '\0')
            continue;
        // The single child is the node that includes the file, and what the file made hangs one
        // level further down. The size has to be asserted first, since front() on an empty list is
        // undefined.
        ASSERT_EQ(imported.root->children().size(), 1u) << c.file;
        EXPECT_EQ(childNames(imported.root->children().front()), std::vector<std::string>{c.name}) << c.file;
    }
}

TEST(RSGImporterLanguageTest, CutsCommentsAndJoinsLinesWithoutABlank) {
    const Imported comments = importFile(kFixtures, "lines/comments.rsg");
    ASSERT_FALSE(comments.failed) << comments.error;
    EXPECT_EQ(childNames(comments.root), (std::vector<std::string>{"first", "a"}));

    // "(def $a" and "5)" on two lines read as (def $a5): a name without a value.
    const Imported joined = importFile(kFixtures, "lines/joined.rsg");
    // The same message as for (def $a) in the table of malformed files: once the lines are joined,
    // $a5 is the name and nothing follows it.
    EXPECT_EQ(joined.error, "the input is not a value or list!");
}

TEST(RSGImporterLanguageTest, FindsFilesOnlyBelowTheDataDirectory) {
    SceneDir dir;
    dir.write("main.rsg", scene("(nd Transform (setName main))"));
    dir.write("sub/part.rsg", scene("(nd Transform (setName part))"));
    struct Case {
        const char* file;
        // A std::string rather than a const char*, because some messages are put together with the
        // path of the temporary directory and have to be owned by the row.
        std::string error;
    };
    // A name with a ".." step is refused by its text, even where it would lead back inside, as in
    // sub/../main.rsg. A folder counts as a file that is not found, and so does an empty name,
    // which leaves just the data directory itself.
    const Case cases[] = {
        {"main.rsg", ""},
        {"sub/part.rsg", ""},
        {"/main.rsg", ""},  // joined to the data directory, so it stays below it
        {"nope.rsg", " can not find file: " + dir.path() + "nope.rsg"},
        {"sub", " can not find file: " + dir.path() + "sub"},
        {"", " can not find file: " + dir.path()},
        {"../main.rsg", "the scene file name leaves the data directory: ../main.rsg"},
        {"sub/../main.rsg", "the scene file name leaves the data directory: sub/../main.rsg"},
        {"sub/..", "the scene file name leaves the data directory: sub/.."},
    };
    for (const Case& c : cases) {
        const Imported imported = importFile(dir.path(), c.file);
        EXPECT_EQ(imported.error, c.error) << c.file;
    }

    // A data directory given without its final "/" gets one.
    std::string withoutSlash = dir.path();
    // This relies on path() ending in a slash, as the expected "can not find file" messages above
    // do too.
    withoutSlash.pop_back();
    EXPECT_EQ(importFile(withoutSlash, "sub/part.rsg").error, "");

    // Included scenes are looked up the same way.
    dir.write("climb.rsg", scene("(nd Transform (importScene ../x.rsg))"));
    EXPECT_EQ(importFile(dir.path(), "climb.rsg").error,
              "the scene file name leaves the data directory: ../x.rsg");
}

TEST(RSGImporterLanguageTest, LeavesTheDevicesMadeBeforeAnErrorInTheTree) {
    SceneDir dir;
    // The first node is complete when the second fails, and the third is not reached. The unknown
    // type leaves no node of its own, so "kept" is the only child.
    const Imported imported = importText(dir, scene("(nd Transform (setName kept)) (nd Foo) (nd Transform)"));
    EXPECT_EQ(imported.error, "can not create Foo");
    EXPECT_EQ(childNames(imported.root), std::vector<std::string>{"kept"});
}

TEST(RSGImporterLanguageTest, RefusesAnEmptyNodeToImportUnder) {
    SceneDir dir;
    // A valid scene is needed here, so that the empty node is the one thing left that can make the
    // import throw.
    dir.write("main.rsg", scene("(nd Transform)"));
    RSGImporter importer(dir.path());
    EXPECT_THROW(importer.import("main.rsg", NodePtr()), RSGException);
}

TEST(RSGImporterLanguageTest, EndsRunawayScenesWithAnError) {
    struct Case {
        const char* file;
        const char* error;
    };
    // Depth is counted separately for included scenes, up to 32, and for nodes, up to 256. Both
    // have to be bounded, because a scene that includes itself would otherwise recurse until the
    // stack runs out.
    const Case cases[] = {
        {"include/self.rsg", "the included scenes of include/self.rsg nest deeper than 32 levels."},
        {"include/ping.rsg", "the included scenes of include/ping.rsg nest deeper than 32 levels."},
        {"include/deep.rsg", "the nodes of the scene nest deeper than 256 levels."},
    };
    for (const Case& c : cases) {
        const Imported imported = importFile(kFixtures, c.file);
        EXPECT_EQ(imported.error, c.error) << c.file;
    }
}

TEST(RSGImporterLanguageTest, BoundsListNestingTextLengthAndFileCount) {
    SceneDir dir;

    // Lists nested so deep that freeing the parse tree would overflow the stack.
    std::string deep = "(def $a ";
    for (int i = 0; i < 200000; ++i)
        deep += "(eval ";
    deep += "1";
    // As many brackets as the loop opened. With fewer, the list would be incomplete and the import
    // could fail for that reason instead of for its depth.
    deep += std::string(200000, ')');
    deep += ")";
    EXPECT_EQ(importText(dir, scene(deep)).error, "the lists of main.rsg nest deeper than 256 levels.");

    // A text that doubles with every definition.
    std::string doubling = "(def $a x)";
    // After n rounds the text has 2 to the power n characters. Round 16 gives 65536, which is
    // still allowed, and round 17 would give 131072, so 20 rounds are more than enough to pass the
    // limit.
    for (int i = 0; i < 20; ++i)
        doubling += "(def $a (join $a $a))";
    EXPECT_EQ(importText(dir, scene(doubling)).error, "a joined text grows longer than 65536 characters.");

    // Includes that fan out: every file read counts.
    dir.write("leaf.rsg", scene(""));
    // The includes sit inside a node because importScene is not a top-level form.
    std::string fan = "(nd Transform ";
    // One more include than the limit, so it is passed whether or not the main file itself is
    // counted. The same leaf is named each time: reads are counted, not different files. The leaf
    // has an empty body and adds no nodes.
    for (int i = 0; i <= RSGImporter::MAX_FILE_COUNT; ++i)
        fan += "(importScene leaf.rsg)";
    fan += ")";
    EXPECT_EQ(importText(dir, scene(fan)).error, "the scene reads more than 4096 files: leaf.rsg");

    // Quoted parentheses are text and do not count.
    const std::string quoted = "(nd Transform (setName \"" + std::string(300, '(') + "\"))";
    const Imported imported = importText(dir, scene(quoted));
    ASSERT_FALSE(imported.failed) << imported.error;
    EXPECT_EQ(childNames(imported.root), std::vector<std::string>{std::string(300, '(')});
}

TEST(RSGImporterLanguageTest, AFreshImportStartsItsFileCountAgain) {
    SceneDir dir;
    dir.write("leaf.rsg", scene(""));
    std::string fan = "(nd Transform ";
    // Half the limit per import: 2048 leaves, or 2049 reads with the main file. If the count
    // carried over, two imports would reach 4096 or 4098 and a third would be past the limit in
    // either case, which is why there are three below.
    for (int i = 0; i < RSGImporter::MAX_FILE_COUNT / 2; ++i)
        fan += "(importScene leaf.rsg)";
    dir.write("main.rsg", scene(fan + ")"));
    // One importer has to serve all three imports; a new one for each would start from zero anyway
    // and show nothing. The roots are new each time, so the trees do not pile up.
    RSGImporter importer(dir.path());
    EXPECT_TRUE(importer.import("main.rsg", importertest::makeRoot()));
    EXPECT_TRUE(importer.import("main.rsg", importertest::makeRoot()));
    EXPECT_TRUE(importer.import("main.rsg", importertest::makeRoot()));
}
