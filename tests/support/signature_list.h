#pragma once
// The signature lists in tests/data: what each module of a runtime registers,
// module by module in the order the runtime's master registrar calls them, and
// within a module in registration order. A list is text: "[module]" opens a
// module, every other line is one signature; blank lines and lines starting
// with "//" are left out.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shared/host/command_table.h"
#include "shared/host/link_keys.h"

using SignatureList = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline SignatureList readSignatureList(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    SignatureList modules;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.front() == '[' && line.back() == ']')
            modules.emplace_back(line.substr(1, line.size() - 2), std::vector<std::string>{});
        else if (modules.empty())
            throw std::runtime_error(file + ": a signature before the first module: " + line);
        else
            modules.back().second.push_back(line);
    }
    return modules;
}

// Every signature of the list, in order.
inline std::vector<std::string> allSignatures(const SignatureList& modules) {
    std::vector<std::string> all;
    for (const auto& [name, signatures] : modules) all.insert(all.end(), signatures.begin(), signatures.end());
    return all;
}

inline std::vector<std::string>& recordedSignatures() {
    static std::vector<std::string> recorded;
    return recorded;
}

inline __attribute__((stdcall)) void recordSignature(const char* signature, void*) {
    recordedSignatures().push_back(signature);
}

// What `link` registers, in order.
inline std::vector<std::string> registeredSignatures(Registrar link) {
    recordedSignatures().clear();
    link(recordSignature);
    return recordedSignatures();
}

using NamedRegistrar = std::pair<const char*, Registrar>;

// Each registrar against its part of the list (named alike, in the same
// order), and the master registrar against the whole list.
inline void expectRegistrationsAsListed(const SignatureList& list, std::span<const NamedRegistrar> registrars,
                                        Registrar master) {
    ASSERT_EQ(list.size(), registrars.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [name, link] = registrars[i];
        ASSERT_EQ(list[i].first, name);
        EXPECT_EQ(registeredSignatures(link), list[i].second) << name;
    }
    EXPECT_EQ(registeredSignatures(master), allSignatures(list));
}

// No two commands of the list share a link key (and so a name in a program
// module), and the command table that programs are linked against holds every
// listed signature and no other.
template <class RuntimeObject>
void expectOneLinkKeyPerCommand(const SignatureList& list, RuntimeObject& runtime) {
    std::map<std::string, std::string> byKey;
    for (const std::string& s : allSignatures(list)) {
        const auto [it, added] = byKey.emplace(linkKey(s.c_str()), s);
        EXPECT_TRUE(added) << it->second << " and " << s;
    }
    std::set<std::string> table;
    while (const char* sig = runtime.nextSym()) table.insert(sig);
    const std::vector<std::string> all = allSignatures(list);
    EXPECT_EQ(table, std::set<std::string>(all.begin(), all.end()));
}
