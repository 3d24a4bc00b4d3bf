// locale_check <source folder>: checks the translation tables against the
// code. It reads every string literal of src/ and the table files of
// src/ui/locales/, and fails (exit 1) on
//   - a line of a table file that cannot be read,
//   - a key that no code holds as a literal (a text that changed or went),
//   - a translation whose printf verbs differ from its key's, or come in
//     another order (it would fill its values wrongly),
//   - a key of the German and Japanese table that Russian lacks ("Value"
//     aside, which Russian leaves in English on purpose),
//   - a text the interface code hands to a translating call (tr, label, the
//     button, hint and prompt helpers) that a language has no entry for,
//     however short it is and whatever it starts with; only the texts of
//     kKeptInEnglish below may go without,
//   - a German and Japanese row for a text that those languages read in
//     English (kEnglishRussian below): no lookup ever reaches it.
// It reports without failing: other texts of the interface code that look
// like sentences or labels and that a table does not translate yet, and
// the expected screen texts that a table lacks (screen_labels.txt for every
// table, screen_messages.txt for Russian alone), with their counts.
#include "ui/locales.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kelmor::ui::parseTable;
using kelmor::ui::localeTable;

namespace {

// How the code uses a literal, from the call or field that holds it.
enum class use {
  other,           // anything else: a key, a path, a format of a file, a text made up elsewhere
  shown,           // handed to a translating call or field: must have an entry in every language
  error,           // an error value's message: shown as it was made
  data,            // a key of a file or a name shown as it is (kAsItIs)
  englishRussian,  // read in English, or in Russian through the Russian table (kEnglishRussian)
};

// A literal of the code and how it is used.
struct literal {
  std::string text;
  std::string where;  // file:line
  use how = use::other;
};

// Functions and record fields of the interface whose text is translated
// when drawn. Only the interface code calls them; elsewhere the same names
// are other things (a result's status, a stream's message).
const std::set<std::string> kTranslating = {
    "tr",      "label",   "fitLabel", "buttonFace", "buttonHint", "hoverHelp", "info",        "message",
    "ask",     "askForm", "form",     "pick",       "pickMany",   "confirm",   "option",      "title",
    "detail",  "action",  "aux",      "status",     "drawTooltip", "helpButton", "kTabs",     "box"};

// Calls and fields that hold an error: what they say is made at run time
// and reaches the screen as it is.
const std::set<std::string> kErrors = {"Error", "fail", "unexpected", "sentinel", "err"};

// Calls that only fill a text: the text belongs to whatever holds the call.
const std::set<std::string> kLookThrough = {"fillFormat", "string", "string_view"};

// Calls and lists whose texts are never translated: the keys of the files
// the program writes, and the language names, each shown in its own language.
const std::set<std::string> kAsItIs = {"jsonField", "kLanguages"};

// Lists of texts read in English, and in Russian through the Russian table,
// but never in German or Japanese: the analyzer's view help.
const std::set<std::string> kEnglishRussian = {"kAnalyzerHelp"};

// Texts the interface hands to a translating call that stay in English on
// purpose in one language, and why.
struct keptInEnglish {
  std::string_view language;
  std::string_view text;
  std::string_view why;
};
const std::vector<keptInEnglish> kKeptInEnglish = {
    {"ru", "Value", "Russian keeps the English column name"},
    {"de", "Drag to set any scale from 0.50× to 4.00×.", "the zoom slider's hint is Russian alone"},
    {"ja", "Drag to set any scale from 0.50× to 4.00×.", "the zoom slider's hint is Russian alone"},
};

void appendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The string literals of one C++ source, adjacent ones joined, escapes
// undone; each marked by what holds it: the field it is assigned to, while
// no call has opened since, or else the nearest enclosing call, braces and
// the calls that only fill a text looked through.
std::vector<literal> literals(const std::string& src, const std::string& file) {
  std::vector<literal> out;
  std::vector<std::string> calls;  // open brackets: the call name, or "{" for a brace
  std::string lastWord, assignedTo;
  std::size_t assignedAt = 0;  // open brackets when assignedTo was assigned
  int line = 1;
  bool joinable = false;  // only blanks and comments since the last literal
  // Only the interface translates; elsewhere its names are other things.
  const bool interface = file.starts_with("src/ui/");
  auto holder = [&]() -> std::string {
    if (!assignedTo.empty() && calls.size() == assignedAt) return assignedTo;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (*it != "{" && !it->empty() && !kLookThrough.contains(*it)) return *it;
    return {};
  };
  auto useNow = [&] {
    const std::string h = holder();
    if (kAsItIs.contains(h)) return use::data;
    if (kEnglishRussian.contains(h)) return use::englishRussian;
    if (kErrors.contains(h)) return use::error;
    if (interface && kTranslating.contains(h)) return use::shown;
    return use::other;
  };
  for (std::size_t i = 0; i < src.size();) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      line += int(std::count(src.begin() + long(i), src.begin() + long(end == std::string::npos ? src.size() : end), '\n'));
      i = end == std::string::npos ? src.size() : end + 2;
      continue;
    }
    if (c == '#' && (i == 0 || src[i - 1] == '\n')) {  // preprocessor line
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '\'') {  // character literal
      std::size_t j = i + 1;
      while (j < src.size() && src[j] != '\'') j += src[j] == '\\' ? 2 : 1;
      i = j + 1;
      joinable = false;
      lastWord.clear();
      continue;
    }
    const bool raw = c == 'R' && i + 1 < src.size() && src[i + 1] == '"';
    if (c == '"' || raw) {
      std::string text;
      if (raw) {
        const std::size_t open = src.find('(', i + 2);
        const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
        const std::size_t end = src.find(close, open);
        text = src.substr(open + 1, end - open - 1);
        line += int(std::count(text.begin(), text.end(), '\n'));
        i = end + close.size();
      } else {
        std::size_t j = i + 1;
        for (; j < src.size() && src[j] != '"'; ++j) {
          if (src[j] != '\\') {
            text += src[j];
            continue;
          }
          const char e = src[++j];
          switch (e) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case '0': text += '\0'; break;
            case 'u':
            case 'U': {
              const int digits = e == 'u' ? 4 : 8;
              appendUtf8(text, std::stoul(src.substr(j + 1, std::size_t(digits)), nullptr, 16));
              j += std::size_t(digits);
              break;
            }
            case 'x': {
              std::size_t k = j + 1;
              while (k < src.size() && std::isxdigit(static_cast<unsigned char>(src[k]))) ++k;
              text += char(std::stoul(src.substr(j + 1, k - j - 1), nullptr, 16));
              j = k - 1;
              break;
            }
            default: text += e;
          }
        }
        i = j + 1;
      }
      if (joinable && !out.empty()) {
        out.back().text += text;
      } else {
        out.push_back({text, file + ":" + std::to_string(line), useNow()});
      }
      joinable = true;
      continue;
    }
    joinable = false;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_')) ++j;
      lastWord = src.substr(i, j - i);
      i = j;
      continue;
    }
    if (c == '(') {
      calls.push_back(lastWord);
    } else if (c == '{') {
      // "option{...}" and "kTabs = {...}" name what the brace builds.
      const bool named = kTranslating.contains(lastWord) || kAsItIs.contains(lastWord) ||
                         kEnglishRussian.contains(lastWord) || kErrors.contains(lastWord);
      calls.push_back(named ? lastWord : (assignedTo.empty() ? "{" : assignedTo));
    } else if ((c == ')' || c == '}') && !calls.empty()) {
      calls.pop_back();
    }
    // "==", "!=", "<=" and ">=" compare; only a lone "=" assigns.
    const bool compares = i > 0 && std::string_view("=!<>").find(src[i - 1]) != std::string_view::npos;
    if (c == '=' && !compares && i + 1 < src.size() && src[i + 1] != '=') {
      assignedTo = lastWord;
      assignedAt = calls.size();
    } else if (c == ';' || (c == ')' && calls.size() < assignedAt) || (c == '}' && calls.size() < assignedAt)) {
      assignedTo.clear();
    }
    if (c != '=' && c != '{') lastWord.clear();
    ++i;
  }
  return out;
}

// The printf verbs of a text in order, "%%" left out.
std::vector<std::string> verbs(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // "55% of redline" is prose too: our formats never use the space flag.
    if (i + 1 < text.size() && text[i + 1] == ' ') continue;
    std::size_t j = i + 1;
    while (j < text.size() && std::string_view("-+ #0123456789.*").find(text[j]) != std::string_view::npos) ++j;
    // "100% of" is prose, not a verb: a verb ends in a conversion letter.
    if (j >= text.size() || std::string_view("diouxXeEfFgGsc").find(text[j]) == std::string_view::npos) continue;
    out.emplace_back(text.substr(i, j - i + 1));
    i = j;
  }
  return out;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out.empty() ? "none" : out;
}

// A literal shaped like a sentence or a label: a capital first, then a
// lower-case letter or a blank somewhere.
bool looksLikeText(const std::string& t) {
  if (t.empty() || !std::isupper(static_cast<unsigned char>(t[0]))) return false;
  return std::any_of(t.begin(), t.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == ' '; });
}

// Whether a text has a letter outside its printf verbs: one without ("%g×",
// "✓  ", "   ·   %s: %.8g") reads the same in every language.
bool hasWords(std::string_view t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 1 < t.size()) {
      std::size_t j = i + 1;
      while (j < t.size() && std::string_view("-+ #0123456789.*").find(t[j]) != std::string_view::npos) ++j;
      if (j < t.size() && std::string_view("diouxXeEfFgGsc%").find(t[j]) != std::string_view::npos) {
        i = j;
        continue;
      }
    }
    if (std::isalpha(static_cast<unsigned char>(t[i]))) return true;
  }
  return false;
}

// The product texts of the translation loader itself ("QRX5 " of the
// header), and the parameter help topics, keys of help.tsv read in English
// or Russian: neither is looked up in the tables.
bool notLookedUp(const literal& l, const std::set<std::string>& helpTopics) {
  return l.where.starts_with("src/ui/locales.cpp:") || helpTopics.contains(l.text);
}

// A text the code hands to a translating call: it needs an entry in every
// language, unless it is kept in English there.
bool needsEntry(const literal& l, const std::set<std::string>& helpTopics) {
  return l.how == use::shown && hasWords(l.text) && !notLookedUp(l, helpTopics);
}

// Another text of the interface code shaped like a sentence or a label: it
// may reach the screen through a variable, so a missing entry is reported.
bool looksShown(const literal& l, const std::set<std::string>& helpTopics) {
  if ((l.how != use::other && l.how != use::error) || !l.where.starts_with("src/ui/")) return false;
  if (!looksLikeText(l.text) || notLookedUp(l, helpTopics)) return false;
  const std::string& t = l.text;
  const auto letters = std::count_if(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  return letters >= 3 || t.find(' ') != std::string::npos;
}

bool keptInEnglishIn(std::string_view language, std::string_view text) {
  return std::any_of(kKeptInEnglish.begin(), kKeptInEnglish.end(), [&](const keptInEnglish& k) {
    return k.language == language && k.text == text;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: locale_check <source folder>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path tables = root / "src" / "ui" / "locales";

  std::vector<literal> code;
  std::set<std::string> inCode;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
    for (literal& l : literals(readFile(p), fs::relative(p, root).string())) {
      inCode.insert(l.text);
      code.push_back(std::move(l));
    }
  }
  // The donation button's texts are build settings with these defaults.
  {
    std::istringstream in(readFile(root / "src" / "ui" / "CMakeLists.txt"));
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("set(KELMOR_")) continue;
      const std::size_t open = line.find('"'), close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos) inCode.insert(line.substr(open + 1, close - open - 1));
    }
  }
  if (inCode.empty()) {
    std::cerr << "no literals found below " << (root / "src") << "\n";
    return 2;
  }

  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::cout << "FAIL " << what << "\n";
    ++failures;
  };

  // Each table is a file of keys the code uses and a file of pending keys:
  // texts of screens still being built, allowed to wait for their code.
  struct table {
    std::string file;
    std::vector<std::string> languages;
    bool pending = false;
    localeTable data;
  };
  std::vector<table> all = {{"de_ja.tsv", {"de", "ja"}, false, {}},
                            {"pending_de_ja.tsv", {"de", "ja"}, true, {}},
                            {"ru.tsv", {"ru"}, false, {}},
                            {"pending_ru.tsv", {"ru"}, true, {}}};
  std::map<std::string, std::map<std::string, std::string>> keys;  // language -> key -> file
  std::size_t waiting = 0, ready = 0;
  for (table& t : all) {
    const fs::path path = tables / t.file;
    if (!fs::exists(path)) {
      fail(t.file + ": missing");
      continue;
    }
    t.data = parseTable(readFile(path), t.languages.size());
    for (const auto& problem : t.data.problems) fail(t.file + ": " + problem);
    for (const auto& row : t.data.rows) {
      const std::string at = t.file + ":" + std::to_string(row.line) + ": ";
      if (!t.pending && !inCode.contains(row.key)) fail(at + "no code uses \"" + row.key + "\"");
      if (t.pending && inCode.contains(row.key)) {
        std::cout << at << "\"" << row.key << "\" is used now: move it to " << t.file.substr(8) << "\n";
        ++ready;
      } else if (t.pending) {
        ++waiting;
      }
      for (std::size_t i = 0; i < row.texts.size(); ++i) {
        if (verbs(row.texts[i]) != verbs(row.key)) {
          fail(at + t.languages[i] + " \"" + row.texts[i] + "\" has verbs " + joined(verbs(row.texts[i])) +
               ", its key " + joined(verbs(row.key)));
        }
        auto [it, added] = keys[t.languages[i]].emplace(row.key, t.file);
        if (!added && i == 0) fail(at + "\"" + row.key + "\" is in " + it->second + " too");
      }
    }
  }
  std::cout << waiting << " pending keys wait for their screens; " << ready << " are used now\n";
  for (const auto& [key, file] : keys["de"]) {
    if (key != "Value" && !keys["ru"].contains(key)) fail(file + ": \"" + key + "\" has no Russian entry");
  }

  // Parameter help topics are keys of help.tsv, read in English or Russian.
  std::set<std::string> helpTopics;
  for (const auto& row : parseTable(readFile(tables / "help.tsv"), 2).rows) helpTopics.insert(row.key);

  // Every text handed to a translating call has its entries.
  std::map<std::string, std::string> needed, englishRussian, reported;  // text -> where
  std::set<std::string> elsewhere;  // texts that some literal uses other than as an English-and-Russian text
  for (const literal& l : code) {
    if (needsEntry(l, helpTopics)) needed.emplace(l.text, l.where);
    if (l.how == use::englishRussian)
      englishRussian.emplace(l.text, l.where);
    else
      elsewhere.insert(l.text);
    if (looksShown(l, helpTopics)) reported.emplace(l.text, l.where);
  }
  for (const std::string language : {"de", "ja", "ru"}) {
    for (const auto& [text, where] : needed)
      if (!keys[language].contains(text) && !keptInEnglishIn(language, text))
        fail(where + ": \"" + text + "\" is translated when shown, but " + language + " has no entry");
  }
  for (const keptInEnglish& k : kKeptInEnglish)
    std::cout << "kept in English in " << k.language << ": \"" << k.text << "\" (" << k.why << ")\n";
  for (const auto& [text, where] : englishRussian) {
    if (!keys["ru"].contains(text)) fail(where + ": \"" + text + "\" is shown in Russian, but ru has no entry");
    if (!elsewhere.contains(text) && keys["de"].contains(text))
      fail(keys["de"][text] + ": \"" + text + "\" is read in English in German and Japanese: no code reaches this row");
  }

  // Reported only: what may still show in English.
  for (const std::string language : {"de", "ja", "ru"}) {
    std::vector<std::string> missing;
    for (const auto& [text, where] : reported)
      if (!needed.contains(text) && !keys[language].contains(text) && !keptInEnglishIn(language, text))
        missing.push_back(where + ": \"" + text + "\"");
    std::cout << language << ": " << keys[language].size() << " entries; " << missing.size()
              << " other interface texts of the code without one\n";
    for (const auto& m : missing) std::cout << "  " << language << " untranslated " << m << "\n";
  }

  // The expected screen texts: names of things on screen every table
  // wants; status, error and detail messages only Russian does.
  auto lines = [&](const char* file) {
    std::vector<std::string> out;
    std::istringstream in(readFile(tables / file));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && !line.starts_with("##")) out.push_back(line);
    }
    return out;
  };
  const std::vector<std::string> labels = lines("screen_labels.txt"), messages = lines("screen_messages.txt");
  for (const std::string language : {"de", "ja", "ru"}) {
    std::vector<std::string> screen = labels;
    if (language == "ru") screen.insert(screen.end(), messages.begin(), messages.end());
    std::size_t missing = 0, notInCode = 0;
    std::vector<std::string> onScreen;  // missing, on a screen the code has
    for (const auto& text : screen) {
      if (keys[language].contains(text)) continue;
      ++missing;
      if (!inCode.contains(text))
        ++notInCode;
      else
        onScreen.push_back(text);
    }
    std::cout << language << ": " << missing << " of " << screen.size() << " screen texts without an entry ("
              << notInCode << " of them on screens not in the code yet)\n";
    for (const auto& t : onScreen) std::cout << "  " << language << " screen text \"" << t << "\"\n";
  }

  std::cout << (failures == 0 ? "tables ok\n" : std::to_string(failures) + " failures\n");
  return failures == 0 ? 0 : 1;
}
