/*
 * Reads a scene file as two lists, a version header and a body, and carries out the body's forms
 * in order against a node. Variables are kept as text and converted to the wanted type at each
 * use; calValue is the one entry for literals, variables, eval and join, and those two call it
 * again for their own operands. An included scene comes back in through importScene with its own
 * copy of the variables, while the depth and file counters span the whole import. Failures leave
 * as RSGException, not as a false result.
 */
#include "robot/importer/RSGImporter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "lib/FilePath.h"
#include "lib/NumberText.h"
#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"

namespace robot::importer {

using parser::atomText;
using parser::firstOf;
using parser::isAtom;
using parser::isList;
using parser::nextOf;

namespace {

// Being noreturn, it lets calValue end in a call to it without a return value.
[[noreturn]] void fail(const std::string& message) {
    throw RSGException(message);
}

/** The float as printf's %.9g writes it: the text form of every (eval ...). */
std::string floatText(float f) {
    // Nine significant digits are enough to get the same float back from the text. The longest
    // results, such as -1.17549435e-38, fit the buffer easily.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
    return buffer;
}

[[noreturn]] void conversionFailed(std::string_view text, const char* type) {
    fail("can not convert '" + std::string(text) + "' to " + type + ".");
}

// The strict conversions of a variable's text or a computed result.
void strictConvert(std::string_view text, std::string& out) {
    out.assign(text);
}
void strictConvert(std::string_view text, float& out) {
    if (!parser::toFloatStrict(text, out))
        conversionFailed(text, "float");
}
void strictConvert(std::string_view text, int& out) {
    if (!parser::toIntStrict(text, out))
        conversionFailed(text, "int");
}
// The text must parse as an integer that is 0 or 1. A literal written in place follows another
// rule, its first letter, in calValue.
void strictConvert(std::string_view text, bool& out) {
    int value = 0;
    if (!parser::toIntStrict(text, value) || (value != 0 && value != 1))
        conversionFailed(text, "bool");
    out = value == 1;
}

// The result of an (eval ...) as each argument type takes it.
void fromEval(float f, std::string& out) {
    out = floatText(f);
}
// The float is taken directly, without the detour through text, so the test for infinity and
// not-a-number has to stand here; eval lets both through.
void fromEval(float f, float& out) {
    if (!std::isfinite(f))
        conversionFailed(floatText(f), "float");
    out = f;
}
// Going through the text holds a computed integer to the same strict rule as a variable's text: 4
// * 0.5 becomes "2" and then 2.
void fromEval(float f, int& out) {
    strictConvert(floatText(f), out);
}
void fromEval(float f, bool& out) {
    strictConvert(floatText(f), out);
}

}  // namespace

RSGImporter::RSGImporter() : RSGImporter(QOR_SERVER_DATA_DIR) {}

RSGImporter::RSGImporter(std::string dataDir) : mDataDir(std::move(dataDir)) {
    // File names are joined to the directory as written.
    if (!mDataDir.empty() && mDataDir.back() != '/')
        mDataDir += '/';
}

RSGImporter::~RSGImporter() = default;

bool RSGImporter::import(const std::string& fileName, NodePtr node) {
    // Reset only here, at the outermost call. Included scenes enter through the other overload and
    // keep counting.
    mFileCount = 0;
    try {
        // The outermost file gets no template arguments, so a templ form with parameters in it
        // fails.
        return import(fileName, nullptr, VariableMap(), std::move(node));
    } catch (const RSGException&) {
        // Caught first so that an importer message passes on unchanged and is not wrapped a second
        // time below.
        throw;
    } catch (const std::exception& e) {
        // Only the importer's own exception leaves an import.
        fail("importing " + fileName + " failed: " + e.what());
    }
}

bool RSGImporter::import(const std::string& fileName, const sexp_t* templateArgs, const VariableMap& defs,
                         NodePtr node) {
    // Two limits work together. The depth stops a file that includes itself before the stack runs
    // out; the file count stops a wide fan, since files that each include two others reach 1023
    // reads at only ten levels.
    const DepthGuard include(mIncludeDepth, MAX_INCLUDE_DEPTH, "the included scenes of " + fileName);
    if (++mFileCount > MAX_FILE_COUNT)
        fail("the scene reads more than " + std::to_string(MAX_FILE_COUNT) + " files: " + fileName);

    std::string text;
    readFile(fileName, text);
    parser::SexpReader reader(text, MAX_LIST_DEPTH);
    if (reader.tooDeep())
        fail("the lists of " + fileName + " nest deeper than " + std::to_string(MAX_LIST_DEPTH) + " levels.");
    {
        const parser::SexpPtr header = reader.next();
        importHeader(header.get());
    }
    const parser::SexpPtr body = reader.next();
    return importRSG_0_1(body.get(), templateArgs, defs, std::move(node));
}

bool RSGImporter::importScene(const sexp_t* e, const VariableMap& defs, NodePtr node) {
    if (!isAtom(e))
        fail("unknow importScene name filename.");
    // What follows the file name is handed on unevaluated as the template arguments. They are
    // worked out in readTemplate against the new file's variables, which start as a copy of defs.
    return import(std::string(atomText(e)), nextOf(e), defs, std::move(node));
}

bool RSGImporter::readFile(const std::string& fileName, std::string& text) const {
    // Tested on the name as given, before the data directory is put in front of it.
    if (filepath::climbsOutOfFolder(fileName))
        fail("the scene file name leaves the data directory: " + fileName);
    const std::string path = mDataDir + fileName;

    // Only a regular file: a directory would read as empty, a pipe could block for ever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        fail(" can not find file: " + path);
    // An error in reading the size is let pass here, because the loop below counts the bytes again
    // and also catches a file that grows meanwhile.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MAX_FILE_SIZE)
        fail("the scene file is larger than " + std::to_string(MAX_FILE_SIZE) + " bytes: " + path);

    std::ifstream in(path);
    if (!in)
        fail(" can not find file: " + path);

    // ";" starts a comment wherever it stands, and a line break joins the lines without a blank.
    std::string line;
    std::size_t read = 0;
    while (std::getline(in, line)) {
        // The 1 stands for the line break that getline drops, so a file of nothing but empty lines
        // still counts towards the limit.
        read += line.size() + 1;
        if (read > MAX_FILE_SIZE)
            fail("the scene file is larger than " + std::to_string(MAX_FILE_SIZE) + " bytes: " + path);
        // Without a ";" find gives npos and the whole line is appended; "a ; b" appends "a ". The
        // lines "(a" and "b)" become "(ab)".
        text.append(line, 0, line.find(';'));
    }
    return true;
}

// Accepts a list that begins RSG 0 1. Elements after the minor number are not looked at.
bool RSGImporter::importHeader(const sexp_t* e) const {
    const char* const headerFailed = "read the RSG header failed!";
    const sexp_t* head = firstOf(e);
    if (!isAtom(head, "RSG"))
        fail(headerFailed);
    const sexp_t* majorElement = nextOf(head);
    if (!isAtom(majorElement))
        fail(headerFailed);
    int major = 0;
    if (!parser::toIntStrict(atomText(majorElement), major))
        conversionFailed(atomText(majorElement), "int");
    const sexp_t* minorElement = nextOf(majorElement);
    if (!isAtom(minorElement))
        fail(headerFailed);
    int minor = 0;
    if (!parser::toIntStrict(atomText(minorElement), minor))
        conversionFailed(atomText(minorElement), "int");
    if (major != 0 || minor != 1)
        fail(" I can not only handle version 0.1!");
    return true;
}

bool RSGImporter::importRSG_0_1(const sexp_t* body, const sexp_t* templateArgs, const VariableMap& defs,
                                NodePtr node) {
    if (!isList(body))
        fail(" read the RSG content failed!");
    // A copy, so definitions made in this file stay invisible to the file that included it.
    VariableMap fileDefs(defs);
    // Forms take effect in file order: a node sees only the variables set by forms before it, and
    // a later def of the same name changes only what follows.
    for (const sexp_t* form = firstOf(body); form; form = nextOf(form)) {
        if (!isList(form))
            fail(" node is not a list!");
        const sexp_t* head = firstOf(form);
        if (!isAtom(head))
            fail(" can not get what to do!");
        const std::string_view what = atomText(head);
        if (what == "def")
            define(nextOf(head), fileDefs);
        else if (what == "nd")
            importNode(nextOf(head), fileDefs, node);
        else if (what == "templ")
            readTemplate(nextOf(head), templateArgs, fileDefs);
        else
            fail(" I can not handle " + std::string(what));
    }
    return true;
}

bool RSGImporter::define(const sexp_t* e, VariableMap& defs) const {
    // substr is used because it gives an empty text for an empty atom, where reading the first
    // character would not be valid.
    if (!isAtom(e) || atomText(e).substr(0, 1) != "$")
        fail(std::string("define") + "  failed!");
    std::string value;
    // The value is worked out before the name is assigned, so a definition may use its own old
    // value: with $x at 2, (def $x (eval $x + 1)) stores "3".
    calValue(nextOf(e), defs, value);
    defs[std::string(atomText(e))] = std::move(value);
    return true;
}

// Pairs parameters and arguments by position. Each value is stored before the next argument is
// evaluated, so a later argument can see an earlier parameter. Too few arguments fail; surplus
// ones stay unread.
bool RSGImporter::readTemplate(const sexp_t* params, const sexp_t* args, VariableMap& defs) const {
    for (; params; params = nextOf(params), args = nextOf(args)) {
        if (!args)
            fail("the arguments number is different.");
        if (!isAtom(params))
            fail("unknow template formate.");
        std::string value;
        calValue(args, defs, value);
        defs[std::string(atomText(params))] = std::move(value);
    }
    return true;
}

// Gives the value of one element as type T. Only this element is read, not its siblings, which
// lets the callers step along a list themselves.
template <class T>
bool RSGImporter::calValue(const sexp_t* e, const VariableMap& defs, T& out) const {
    if (isAtom(e)) {
        const std::string_view text = atomText(e);
        // The lookup is a single step: the text found is converted as it stands, and a "$" within
        // it is not looked up again.
        if (!text.empty() && text[0] == '$')
            return findDefs(std::string(text), defs, out);
        // Literals go through the lenient parsers, whereas variables and join results go through
        // the strict ones. For bool, a first letter T or t means true and any other text false.
        if constexpr (std::is_same_v<T, std::string>)
            out.assign(text);
        else if constexpr (std::is_same_v<T, float>)
            out = literalFloat(e);
        else if constexpr (std::is_same_v<T, int>)
            out = literalInt(e);
        else
            out = !text.empty() && (text[0] == 'T' || text[0] == 't');
        return true;
    }
    if (!isList(e))
        fail("the input is not a value or list!");
    const sexp_t* head = firstOf(e);
    if (isAtom(head, "eval")) {
        // For a string the result is the number's text, so (eval 1 / 4) gives "0.25".
        fromEval(eval(nextOf(head), defs), out);
        return true;
    }
    if (isAtom(head, "join")) {
        // The joined text is converted as a whole: joining 1 and 2 gives 12 for an int.
        strictConvert(join(nextOf(head), defs), out);
        return true;
    }
    fail("this is not an expression.");
}

template <class T>
bool RSGImporter::findDefs(const std::string& name, const VariableMap& defs, T& out) const {
    const auto found = defs.find(name);
    if (found == defs.end())
        fail("the variable " + name + " is not defined!");
    strictConvert(found->second, out);
    return true;
}

// Works strictly from left to right with no operator precedence: 2 + 3 * 4 gives 20. Grouping
// takes a nested list, as in 2 + (eval 3 * 4), which gives 14.
float RSGImporter::eval(const sexp_t* e, const VariableMap& defs) const {
    if (!e)
        fail("eval missing the first arg.");
    float accumulator = 0;
    calValue(e, defs, accumulator);
    for (const sexp_t* op = nextOf(e); op;) {
        if (!isAtom(op))
            fail("unknow eval operator formate.");
        const sexp_t* right = nextOf(op);
        if (!right)
            fail("eval missing the second arg.");
        float operand = 0;
        calValue(right, defs, operand);
        const std::string_view symbol = atomText(op);
        // Only the first character of the operator counts. An empty atom is mapped to '\0' so that
        // it ends in the default case instead of being indexed.
        switch (symbol.empty() ? '\0' : symbol[0]) {
            case '+':
                accumulator = accumulator + operand;
                break;
            case '-':
                accumulator = accumulator - operand;
                break;
            case '*':
                accumulator = accumulator * operand;
                break;
            case '/':
                // Division by zero gives an infinity or not-a-number, as floats do.
                accumulator = accumulator / operand;
                break;
            default:
                fail("unknow eval operator.");
        }
        op = nextOf(right);
    }
    return accumulator;
}

std::string RSGImporter::join(const sexp_t* e, const VariableMap& defs) const {
    std::string text;
    for (; e; e = nextOf(e)) {
        std::string part;
        calValue(e, defs, part);
        // Tested before appending, because repeated definitions can double a text: one character
        // joined with itself twenty times over would reach 1048576. With no elements at all the
        // result is an empty text.
        if (text.size() + part.size() > MAX_TEXT_LENGTH)
            fail("a joined text grows longer than " + std::to_string(MAX_TEXT_LENGTH) + " characters.");
        text += part;
    }
    return text;
}

bool RSGImporter::calVector3f(const sexp_t* e, const VariableMap& defs, math::TVector<float, 3>& out) const {
    const sexp_t* y = nextOf(e);
    const sexp_t* z = nextOf(y);
    if (!e || !y || !z)
        fail("unknow Vector3f formate.");
    // The three values are gathered locally first, so out keeps its old content when one of them
    // fails to convert.
    float values[3] = {0, 0, 0};
    calValue(e, defs, values[0]);
    calValue(y, defs, values[1]);
    calValue(z, defs, values[2]);
    out = math::TVector<float, 3>(values[0], values[1], values[2]);
    return true;
}

float RSGImporter::literalFloat(const sexp_t* e) {
    const std::string_view text = atomText(e);
    const double value = parser::toDoubleLenient(text);
    // Compared as a double, before narrowing, so 1e39 is refused. The negated form refuses
    // not-a-number too, for which every comparison is false.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        fail("the number " + std::string(text) + " is out of range.");
    return static_cast<float>(value);
}

int RSGImporter::literalInt(const sexp_t* e) {
    const std::string_view text = atomText(e);
    const long value = parser::toLongLenient(text);
    // The test must come before the cast: where long has 64 bits, 3000000000 is refused here
    // instead of being changed by the narrowing.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail("the number " + std::string(text) + " is out of range.");
    return static_cast<int>(value);
}

// The template bodies live in this source file, so other sources can link only against the types
// listed here. A further type needs its own lines, overloads of strictConvert and fromEval, and a
// branch in calValue, whose last else treats the type as bool.
template bool RSGImporter::calValue<std::string>(const sexp_t*, const VariableMap&, std::string&) const;
template bool RSGImporter::calValue<float>(const sexp_t*, const VariableMap&, float&) const;
template bool RSGImporter::calValue<int>(const sexp_t*, const VariableMap&, int&) const;
template bool RSGImporter::calValue<bool>(const sexp_t*, const VariableMap&, bool&) const;
template bool RSGImporter::findDefs<std::string>(const std::string&, const VariableMap&, std::string&) const;
template bool RSGImporter::findDefs<float>(const std::string&, const VariableMap&, float&) const;
template bool RSGImporter::findDefs<int>(const std::string&, const VariableMap&, int&) const;
template bool RSGImporter::findDefs<bool>(const std::string&, const VariableMap&, bool&) const;

}  // namespace robot::importer
