#pragma once
// What a file command may leave behind however it ends, crash or not, and the check of a tree
// against it: every file whole under its own name, nothing of the program's left under a
// temporary name (ZK*.$$$), nothing else new.
#include <set>
#include <string>
#include <vector>

#include "tests/unit/tree_snapshot.h"

namespace wholefiles {

struct Version {
  std::string label;  // "old", "new"
  std::string content;
};

// One file name and what may be found under it.
struct Name {
  std::string path;               // relative to the checked root, '/'-separated
  std::vector<Version> versions;  // the whole versions it may hold
  bool mayBeMissing = false;
  std::string elsewhere;  // when missing here, the file must be whole there instead ("": none)
};

// The file name (last component) has the form of the program's temporaries, ZK*.$$$, any case.
inline bool LooksTemporary(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  if (name.size() < 6 || (name[0] != 'Z' && name[0] != 'z') || (name[1] != 'K' && name[1] != 'k')) {
    return false;
  }
  return name.compare(name.size() - 4, 4, ".$$$") == 0;
}

// What a file holds, told by the version it matches: the whole or the start of one.
inline std::string Identify(const std::string& found, const std::vector<Name>& names) {
  const std::string size = std::to_string(found.size()) + " bytes";
  for (const Name& n : names) {
    for (const Version& v : n.versions) {
      if (found == v.content) return size + ": the " + v.label + " " + n.path + ", whole";
      if (!found.empty() && found.size() < v.content.size() && v.content.compare(0, found.size(), found) == 0) {
        return size + ": the start of the " + v.label + " " + n.path + " (" +
               std::to_string(v.content.size()) + " bytes)";
      }
    }
  }
  return size + (found.empty() ? ": empty" : ": none of the known versions");
}

// When a tree is checked: right after a crash, before the program had a chance to put things
// right, a name may be missing and temporaries may exist, but whatever is under a name is whole;
// after a run that went to its end, everything holds.
enum class Moment { kJustCrashed, kAfterRun };

// One line per problem, naming the file and what was found there.
inline std::vector<std::string> Check(const treetest::Tree& tree, const std::vector<Name>& names,
                                      Moment moment = Moment::kAfterRun) {
  const bool settled = moment == Moment::kAfterRun;
  std::vector<std::string> problems;
  std::set<std::string> named;
  for (const Name& n : names) {
    named.insert(n.path);
    const auto it = tree.find(n.path);
    if (it == tree.end() || it->second == "<dir>") {
      if (!settled) continue;
      if (!n.mayBeMissing) {
        problems.push_back(n.path + ": missing");
      } else if (!n.elsewhere.empty() && tree.count(n.elsewhere) == 0 && n.path < n.elsewhere) {  // told once
        problems.push_back(n.path + ": lost, neither here nor at " + n.elsewhere);
      }
      continue;
    }
    bool whole = false;
    for (const Version& v : n.versions) whole = whole || it->second == v.content;
    if (!whole) problems.push_back(n.path + ": not whole, " + Identify(it->second, names));
  }
  for (const auto& [path, content] : tree) {
    if (content == "<dir>" || named.count(path) != 0 || (!settled && LooksTemporary(path))) continue;
    problems.push_back(path + (LooksTemporary(path) ? ": a temporary left behind, " : ": unexpected, ") +
                       Identify(content, names));
  }
  return problems;
}

}  // namespace wholefiles
