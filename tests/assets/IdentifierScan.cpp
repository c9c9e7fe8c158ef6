/*
 * Finds the upper-case identifiers that product sources pass to data look-ups, so they can be
 * compared with the loaded data set. Each source is copied once with comments blanked and again
 * with literal contents blanked as well; both copies keep every offset and line break, so
 * ScannedSource can find name-then-bracket sites and split arguments by bracket depth on one copy
 * while reading the argument texts from the other. definitions picks out function bodies among
 * those sites, and findLookupHelpers repeats passes over all files until no new helper parameter
 * appears. findLookups then resolves each looked-up argument as a literal, a braced list of
 * literals or a named constant. scanProductSources runs these steps over every product file and
 * gathers constants and helpers from all files before it lists any look-up.
 */
#include "assets/IdentifierScan.h"

#include "assets/DataSet.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace dataset {

// The table is built once, on the first call, and returned by reference. Several names share a
// store and kind: findString and getString both look up a property String, and playSound and
// getSound both look up a catalogue Sound.
const std::map<std::string, LookupFunction>& lookupFunctions()
{
    static const std::map<std::string, LookupFunction> functions = {
        {"getString", {Store::Property, "String"}},
        {"getInteger", {Store::Property, "Integer"}},
        {"getDouble", {Store::Property, "Double"}},
        {"getBoolean", {Store::Property, "Boolean"}},
        {"getLong", {Store::Property, "Long"}},
        {"getColor", {Store::Property, "Color"}},
        {"getPoint", {Store::Property, "Point"}},
        {"getRectangle", {Store::Property, "Rectangle"}},
        {"getArrayInteger", {Store::Property, "ArrayInteger"}},
        {"getArrayString", {Store::Property, "ArrayString"}},
        {"findString", {Store::Property, "String"}},
        {"findArrayInteger", {Store::Property, "ArrayInteger"}},
        {"findArrayString", {Store::Property, "ArrayString"}},
        {"getResourceString", {Store::Layout, "String"}},
        {"peekResourceString", {Store::Layout, "String"}},
        {"getResourceInt", {Store::Layout, "Integer"}},
        {"getResourceFloat", {Store::Layout, "Float"}},
        {"getResourceBool", {Store::Layout, "Boolean"}},
        {"getResourcePoint", {Store::Layout, "Point"}},
        {"getResourceRect", {Store::Layout, "Rectangle"}},
        {"getResourceList", {Store::Layout, "StringVector"}},
        {"getResourceVector", {Store::Layout, "IntegerVector"}},
        {"findLayoutElement", {Store::Layout, "template"}},
        {"getImage", {Store::Catalogue, "Surface"}},
        {"getMask", {Store::Catalogue, "Mask"}},
        {"getFont", {Store::Catalogue, "Font"}},
        {"getSound", {Store::Catalogue, "Sound"}},
        {"playSound", {Store::Catalogue, "Sound"}},
        {"loopSound", {Store::Catalogue, "Sound"}},
        {"loadById", {Store::Catalogue, "any"}},
    };
    return functions;
}

std::string withoutComments(const std::string& source)
{
    // The copy keeps every character position and every line break, so offsets and line numbers
    // found in the result match the original source.
    std::string out = source;
    enum { Code, Line, Block, Text, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case Code:
            // Only the first slash is blanked here; the second is blanked by the Line state on the
            // next character.
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '"') {
                state = Text;
            } else if (c == '\'') {
                state = Char;
            }
            break;
        case Line:
            // The line break itself is kept and ends the comment.
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case Text:
        case Char:
            // A backslash skips the escaped character, so an escaped quote does not end the text.
            // A line break also ends a literal, so an unterminated one cannot run on to the end of
            // the file.
            if (c == '\\')
                ++i;
            else if ((state == Text && c == '"') || (state == Char && c == '\'') || c == '\n')
                state = Code;
            break;
        }
    }
    return out;
}

std::map<std::string, std::string> identifierConstants(const std::string& source)
{
    std::map<std::string, std::string> constants;
    // Matches `name = "ID";` and `name[] = "ID";`, where the value starts with an upper-case
    // letter and holds only upper-case letters, digits and underscores. For example `const char*
    // kRootId = "ROOT_ID";` gives kRootId -> ROOT_ID; lower-case or mixed texts are not taken.
    static const std::regex constant(R"re(\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*=\s*"([A-Z][A-Z0-9_]*)"\s*;)re");
    std::string code = withoutComments(source);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), constant); it != std::sregex_iterator(); ++it)
        constants.emplace((*it)[1].str(), (*it)[2].str());
    return constants;
}

bool sharedConstantName(const std::string& name)
{
    // regex_match needs the whole name to fit: "kRootId" and "ROOT_ID" pass, while "id", "k" and
    // "rootId" do not.
    static const std::regex constantName(R"re(k[A-Z]\w*|[A-Z][A-Z0-9_]*)re");
    return std::regex_match(name, constantName);
}

bool ArgumentLookup::operator<(const ArgumentLookup& other) const
{
    // Lexicographic order over all four fields lets findLookupHelpers sort each helper's look-ups
    // into a fixed order.
    return std::tie(argument, store, kind, each) < std::tie(other.argument, other.store, other.kind, other.each);
}

bool ArgumentLookup::operator==(const ArgumentLookup& other) const
{
    return argument == other.argument && store == other.store && kind == other.kind && each == other.each;
}

namespace {

// The code with the contents of text and character literals blanked as well (quotes kept, length
// kept), so that brackets and commas inside them do not count and no call is found in a text.
std::string withoutLiteralContents(const std::string& code)
{
    // The input already has its comments blanked, so an apostrophe in a comment cannot open a
    // literal here. Positions are unchanged, so `plain` and `code` are indexed with the same
    // offsets.
    std::string out = code;
    char quote = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (!quote) {
            if (c == '"' || c == '\'')
                quote = c;
            continue;
        }
        // An escape and the character it escapes are both blanked, except an escaped line break,
        // which stays so that line counting is unchanged.
        if (c == '\\' && i + 1 < out.size()) {
            out[i] = ' ';
            if (out[i + 1] != '\n')
                out[i + 1] = ' ';
            ++i;
        } else if (c == quote || c == '\n') {
            quote = 0;
        } else {
            out[i] = ' ';
        }
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text that is all blanks gives "" instead of reaching the substring arithmetic.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A source file prepared for the scan: comments blanked (`code`), literal contents blanked as well
// (`plain`, for the structure), and every place a name is followed by an opening bracket.
struct ScannedSource {
    // `code` keeps literal contents and supplies argument texts; `plain` supplies the bracket
    // structure. Both have the same length.
    std::string code, plain;
    struct Call {
        std::string name;
        size_t nameAt, open;
    };
    std::vector<Call> calls;

    explicit ScannedSource(const std::string& source)
        : code(withoutComments(source)), plain(withoutLiteralContents(code))
    {
        // A name, template arguments if any (`makeFromLayoutAs<T>`), then "(".
        static const std::regex call(R"re(\b([A-Za-z_]\w*)\s*(?:<[^<>;{}()]*>\s*)?\()re");
        // Keywords such as if, for and while are matched as calls too: definitions filters them
        // out, and findLookups ignores any name missing from its table. position(0) + length(0) -
        // 1 is the "(" that ends the match.
        for (auto it = std::sregex_iterator(plain.begin(), plain.end(), call); it != std::sregex_iterator(); ++it)
            calls.push_back({(*it)[1].str(), static_cast<size_t>(it->position(1)),
                             static_cast<size_t>(it->position(0) + it->length(0) - 1)});
    }

    // The index just past the bracket that closes the one at `open`; npos when it is not closed.
    size_t closing(size_t open) const
    {
        // Depth counts all three bracket kinds alike, in `plain`, so brackets inside literals are
        // ignored. For "f(a[1], {2})" with `open` at the "(", depth goes 1, 2, 1, 2, 1, 0 and the
        // index after ")" is returned.
        int depth = 0;
        for (size_t i = open; i < plain.size(); ++i) {
            const char c = plain[i];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == ']' || c == '}') && --depth == 0)
                return i + 1;
        }
        return std::string::npos;
    }

    // The arguments of the call whose bracket opens at `open`, trimmed, with where each begins.
    std::vector<std::pair<std::string, size_t>> arguments(size_t open) const
    {
        std::vector<std::pair<std::string, size_t>> found;
        // For `getString("A", f(x, y))` the split yields `"A"` and `f(x, y)`, because the comma
        // inside f's brackets is at depth 1.
        const size_t end = closing(open);
        if (end == std::string::npos)
            return found;
        // `end - 1` is the closing bracket; commas count only outside nested brackets.
        int depth = 0;
        size_t start = open + 1;
        for (size_t i = open + 1; i + 1 < end; ++i) {
            const char c = plain[i];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}')
                --depth;
            else if (c == ',' && depth == 0) {
                // The texts come from `code`, so a literal argument keeps its contents even though
                // the comma test read `plain`. The second element is the untrimmed start offset,
                // which findLookups uses to find lines.
                found.emplace_back(trimmed(code.substr(start, i - start)), start);
                start = i + 1;
            }
        }
        found.emplace_back(trimmed(code.substr(start, end - 1 - start)), start);
        // An empty call "f()" would yield one empty argument; it is dropped, so the count is zero.
        if (found.size() == 1 && found[0].first.empty())
            found.clear();
        return found;
    }

    int lineAt(size_t position) const
    {
        // Counting the line breaks before the offset in the comment-blanked text gives the
        // source's 1-based line, because blanking keeps every line break.
        return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(position), '\n'));
    }
};

// A function definition: its name, the names of its parameters by place (empty for an unnamed
// one) and its body.
struct Definition {
    std::string name;
    std::vector<std::string> parameters;
    // bodyBegin is the offset of the body's "{", and bodyEnd the offset just past its matching
    // "}".
    size_t bodyBegin, bodyEnd;
};

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<Definition> definitions(const ScannedSource& source)
{
    // Without this set, control statements followed by a bracket and a brace, such as `if (x) {`,
    // would look like definitions.
    static const std::set<std::string> statements = {"if",     "for",    "while",   "switch",   "catch",
                                                     "return", "sizeof", "alignof", "decltype", "static_assert"};
    // Takes the last name of a declaration whose type ends in a space, "&" or "*", with an
    // optional "[]" after the name. "const std::string& id" gives "id"; "int" matches nothing and
    // is kept as an unnamed parameter.
    static const std::regex parameterName(R"re(\S\s*[\s&*]\s*([A-Za-z_]\w*)\s*(?:\[\s*\])?$)re");
    // Skips trailing qualifiers between ")" and the body, searching only the next 64 characters.
    static const std::regex qualifier(R"re(^\s*(?:(?:const|override|final|noexcept)\b\s*)*)re");
    std::vector<Definition> found;
    const std::string& text = source.plain;
    for (const ScannedSource::Call& call : source.calls) {
        if (statements.count(call.name))
            continue;
        const size_t afterParameters = source.closing(call.open);
        if (afterParameters == std::string::npos)
            continue;
        size_t at = afterParameters;
        std::smatch skipped;
        const std::string rest = text.substr(at, 64);
        if (std::regex_search(rest, skipped, qualifier))
            at += static_cast<size_t>(skipped.length(0));
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at >= text.size())
            continue;
        // A single ":" after the parameters opens a constructor's initialisers; "::" does not.
        if (text[at] == ':' && (at + 1 >= text.size() || text[at + 1] != ':')) {
            // A constructor's initialisers: skip each `member(...)` or `member{...}` up to the body.
            ++at;
            while (at < text.size()) {
                const char c = text[at];
                // A ";" before any body marks a declaration or statement, not a definition.
                if (c == ';')
                    break;
                // A "(" or "{" directly after a name is a member's initialiser, and closing jumps
                // past it.
                if (c == '(' || (c == '{' && at > 0 && isIdentifierChar(text[at - 1]))) {
                    at = source.closing(at);
                    if (at == std::string::npos)
                        break;
                    continue;
                }
                // A "{" after blanks counts as an initialiser only when a name comes before it;
                // otherwise it is the body, and the walk stops there.
                if (c == '{') {
                    size_t back = at;
                    while (back > 0 && std::isspace(static_cast<unsigned char>(text[back - 1])))
                        --back;
                    if (back > 0 && isIdentifierChar(text[back - 1])) { // `member {...}`
                        at = source.closing(at);
                        if (at == std::string::npos)
                            break;
                        continue;
                    }
                    break;
                }
                ++at;
            }
            // If the walk stops on anything but "{", such as ";" or the end of the text, there is
            // no body.
            if (at == std::string::npos || at >= text.size() || text[at] != '{')
                continue;
        } else if (text[at] != '{') {
            // An ordinary call such as `f(x);` ends here, because the next character is not "{".
            continue;
        }
        const size_t bodyEnd = source.closing(at);
        if (bodyEnd == std::string::npos)
            continue;
        // Parameters are split from the list the same way as call arguments, so each text still
        // holds its default value.
        Definition definition{call.name, {}, at, bodyEnd};
        for (const auto& [parameter, begin] : source.arguments(call.open)) {
            // A default value is cut at "=": `std::string id = "X"` becomes `std::string id`.
            std::string declaration = parameter.substr(0, parameter.find('='));
            declaration = trimmed(declaration);
            std::smatch name;
            definition.parameters.push_back(std::regex_search(declaration, name, parameterName) ? name[1].str() : "");
        }
        found.push_back(std::move(definition));
    }
    return found;
}

LookupHelpers baseLookups()
{
    LookupHelpers base;
    // Every base function looks up its first argument whole, with each false.
    for (const auto& [name, function] : lookupFunctions())
        base[name].push_back({0, function.store, function.kind});
    return base;
}

} // namespace

LookupHelpers findLookupHelpers(const std::vector<std::string>& sources)
{
    // All sources are scanned before any chain is followed, because a helper in one file may call
    // a helper from another. defined[file] and elements[file] share the same index d for each
    // definition.
    std::vector<ScannedSource> scanned;
    std::vector<std::vector<Definition>> defined;
    for (const std::string& source : sources) {
        scanned.emplace_back(source);
        defined.push_back(definitions(scanned.back()));
    }

    const LookupHelpers base = baseLookups();
    // Everything each (helper, parameter) was seen passed on as, whole or element by element; one
    // meaning is a helper, more are not.
    using Meaning = std::tuple<Store, std::string, bool>;
    // The key holds only the name, so overloads and same-named functions in different files share
    // a key, and differing meanings there exclude the name.
    std::map<std::pair<std::string, int>, std::set<Meaning>> seen;
    // Builds the current table: the base functions plus each (name, parameter) that has exactly
    // one meaning. A name that is itself a base function is never added as a helper.
    auto known = [&] {
        LookupHelpers all = base;
        for (const auto& [key, meanings] : seen)
            if (meanings.size() == 1 && !base.count(key.first)) {
                const auto& [store, kind, each] = *meanings.begin();
                all[key.first].push_back({key.second, store, kind, each});
            }
        return all;
    };
    // The range-for variables of each definition that walk one of its parameters: name -> parameter.
    static const std::regex rangeFor(R"re(\bfor\s*\([^;()]*?\b([A-Za-z_]\w*)\s*:\s*([A-Za-z_]\w*)\s*\))re");
    std::vector<std::vector<std::map<std::string, size_t>>> elements(scanned.size());
    for (size_t file = 0; file < scanned.size(); ++file)
        for (const Definition& definition : defined[file]) {
            // A map is pushed for every definition, even if it stays empty, so that elements stays
            // aligned with defined.
            std::map<std::string, size_t>& walks = elements[file].emplace_back();
            const std::string& text = scanned[file].plain;
            const auto begin = text.begin() + static_cast<std::ptrdiff_t>(definition.bodyBegin);
            const auto end = text.begin() + static_cast<std::ptrdiff_t>(definition.bodyEnd);
            for (auto it = std::sregex_iterator(begin, end, rangeFor); it != std::sregex_iterator(); ++it)
                for (size_t p = 0; p < definition.parameters.size(); ++p)
                    if (!definition.parameters[p].empty() && definition.parameters[p] == (*it)[2].str())
                        walks[(*it)[1].str()] = p;
        }
    // Each pass uses a snapshot of known() taken at its start, so a helper found in one pass is
    // followed in the next: a function calling layoutSprite(name) is recorded one pass after
    // layoutSprite. seen only grows, and its meanings come from the finite base kinds, so the loop
    // ends.
    for (bool grown = true; grown;) {
        grown = false;
        const LookupHelpers current = known();
        for (size_t file = 0; file < scanned.size(); ++file) {
            const ScannedSource& source = scanned[file];
            for (size_t d = 0; d < defined[file].size(); ++d) {
                const Definition& definition = defined[file][d];
                const std::map<std::string, size_t>& walks = elements[file][d];
                // Base look-ups are not examined as helpers even when the sources define them.
                if (base.count(definition.name))
                    continue;
                for (const ScannedSource::Call& call : source.calls) {
                    // Only calls whose name lies inside the body count. That includes nested
                    // blocks and lambdas, and it excludes the definition's own signature.
                    if (call.nameAt < definition.bodyBegin || call.nameAt >= definition.bodyEnd)
                        continue;
                    auto callee = current.find(call.name);
                    if (callee == current.end())
                        continue;
                    const auto arguments = source.arguments(call.open);
                    for (const ArgumentLookup& looked : callee->second) {
                        if (looked.argument >= static_cast<int>(arguments.size()))
                            continue;
                        const std::string& passed = arguments[static_cast<size_t>(looked.argument)].first;
                        if (passed.empty())
                            continue;
                        // A parameter passed on whole keeps what the callee makes of it.
                        for (size_t p = 0; p < definition.parameters.size(); ++p) {
                            // Only an argument that is exactly a parameter's name counts;
                            // `id.c_str()` or `prefix + id` does not.
                            if (definition.parameters[p] != passed)
                                continue;
                            auto& meanings = seen[{definition.name, static_cast<int>(p)}];
                            // emplace reports true only for a new meaning, which keeps the loop
                            // running.
                            grown |= meanings.emplace(looked.store, looked.kind, looked.each).second;
                        }
                        // An element of a parameter looked up whole makes the parameter a list of ids.
                        const auto walked = walks.find(passed);
                        // An element passed to a callee that takes a whole id marks the walked
                        // parameter as a list, with each set. An element passed where the callee
                        // already expects a list is not followed.
                        if (walked != walks.end() && !looked.each) {
                            auto& meanings = seen[{definition.name, static_cast<int>(walked->second)}];
                            grown |= meanings.emplace(looked.store, looked.kind, true).second;
                        }
                    }
                }
            }
        }
    }

    LookupHelpers helpers;
    for (auto& [name, lookups] : known())
        if (!base.count(name)) {
            // Sorting gives a fixed order that does not depend on file or map order.
            std::sort(lookups.begin(), lookups.end());
            helpers[name] = lookups;
        }
    return helpers;
}

std::vector<Lookup> findLookups(const std::string& source, const std::string& fileName,
                                const std::map<std::string, std::string>& constants, const LookupHelpers& helpers)
{
    static const std::regex literal(R"re("([A-Z][A-Z0-9_]*)")re");
    static const std::regex identifier(R"re([A-Za-z_]\w*)re");
    // Helpers add to the base table but never replace a base function of the same name.
    LookupHelpers functions = baseLookups();
    for (const auto& [name, lookups] : helpers)
        if (!functions.count(name))
            functions[name] = lookups;

    std::vector<std::string> lines;
    {
        // The lines come from the untouched source, so the "not a data id" marker is found even
        // inside a comment, which the scan itself blanks.
        std::istringstream in(source);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    auto skipped = [&](int line) {
        // line is at least 1, because lineAt counts from 1.
        return line <= static_cast<int>(lines.size()) && lines[line - 1].find("not a data id") != std::string::npos;
    };
    const ScannedSource scanned(source);
    std::vector<Lookup> found;
    for (const ScannedSource::Call& call : scanned.calls) {
        auto function = functions.find(call.name);
        if (function == functions.end())
            continue;
        const auto arguments = scanned.arguments(call.open);
        for (const ArgumentLookup& looked : function->second) {
            if (looked.argument >= static_cast<int>(arguments.size()))
                continue;
            const auto& [argument, at] = arguments[static_cast<size_t>(looked.argument)];
            // The reported line is that of the function name, not of the argument.
            const int line = scanned.lineAt(call.nameAt);
            if (looked.each) {
                // A braced list of literals, each looked up; a list made elsewhere is not followed.
                if (argument.size() < 2 || argument.front() != '{' || argument.back() != '}' || skipped(line))
                    continue;
                static const std::regex element(R"re("([A-Z][A-Z0-9_]*)"\s*[,}])re");
                // Finds the trimmed list text from the argument's untrimmed start, so element
                // offsets turn into lines. Each element's line is checked for the marker on its
                // own, so a single line of a multi-line list can be skipped.
                const size_t listAt = scanned.code.find(argument, at);
                for (auto it = std::sregex_iterator(argument.begin(), argument.end(), element);
                     it != std::sregex_iterator(); ++it) {
                    const int elementLine = scanned.lineAt(listAt + static_cast<size_t>(it->position(0)));
                    if (!skipped(elementLine))
                        found.push_back({looked.store, looked.kind, call.name, (*it)[1].str(), fileName, elementLine});
                }
                continue;
            }
            std::smatch match;
            std::string id;
            // `getString("TITLE")` gives TITLE directly, and `getString(kTitle)` gives the value
            // that constants holds for kTitle. An unknown name, or any other expression such as
            // `"RECT_" + mode`, is skipped.
            if (std::regex_match(argument, match, literal)) {
                id = match[1].str();
            } else if (std::regex_match(argument, identifier)) {
                auto constant = constants.find(argument);
                if (constant == constants.end())
                    continue;
                id = constant->second;
            } else {
                continue;
            }
            // The marker may be on the call's line or on the line where the argument starts.
            if (skipped(line) || skipped(scanned.lineAt(at)))
                continue;
            found.push_back({looked.store, looked.kind, call.name, id, fileName, line});
        }
    }
    return found;
}

std::vector<Lookup> scanProductSources()
{
    std::vector<std::filesystem::path> files;
    // A folder missing from the source tree is skipped rather than treated as an error.
    for (const char* folder : {"runtime", "resources", "platform", "toolkit", "game", "frontend", "services"}) {
        std::filesystem::path root = sourceDir() / folder;
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                files.push_back(entry.path());
        }
    }
    // Sorted paths fix the order in which shared constants are counted and look-ups are listed.
    std::sort(files.begin(), files.end());

    // A constant's name resolves in its own file first, then, when it is named like a constant,
    // anywhere it has one value only.
    std::map<std::string, std::map<std::string, std::string>> fileConstants;
    std::map<std::string, std::string> shared;
    // Counts distinct values per shared name as files are read in order: "A" in two files counts
    // 1, and "A" then "B" counts 2.
    std::map<std::string, int> definitions;
    for (const auto& file : files) {
        fileConstants[file.string()] = identifierConstants(readFile(file));
        for (const auto& [name, value] : fileConstants[file.string()]) {
            if (!sharedConstantName(name))
                continue;
            if (shared.count(name) == 0 || shared[name] != value)
                ++definitions[name];
            shared[name] = value;
        }
    }
    // A name with more than one value is dropped from the shared map, so it resolves only in files
    // that define it.
    for (const auto& [name, count] : definitions)
        if (count > 1)
            shared.erase(name);

    std::vector<std::string> sources;
    for (const auto& file : files)
        sources.push_back(readFile(file));
    // Helpers are found over all files at once, so a helper from any file applies in every file.
    const LookupHelpers helpers = findLookupHelpers(sources);

    std::vector<Lookup> all;
    for (const auto& file : files) {
        // The file's own constants override shared ones. They also include names not written like
        // constants, which never enter the shared map.
        std::map<std::string, std::string> constants = shared;
        for (const auto& [name, value] : fileConstants[file.string()])
            constants[name] = value;
        std::vector<Lookup> found =
            findLookups(readFile(file), std::filesystem::relative(file, sourceDir()).string(), constants, helpers);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

} // namespace dataset
