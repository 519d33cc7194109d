#pragma once
// Levels that no one here wrote: maps of Debian's openarena-081-maps,
// extracted from the package's archive into a folder of their own.
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string kOpenArenaMaps = "/usr/share/games/openarena/baseoa/pak1-maps.pk3";

// Extracts maps/NAME of the archive for each name into `folder`; false when
// the package or a map is missing.
inline bool extractOpenArenaMapsInto(const std::string& names, const std::string& folder) {
    if (!std::filesystem::exists(kOpenArenaMaps)) return false;
    const std::string command =
        "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "[open(sys.argv[2] + '/' + n, 'wb').write(z.read('maps/' + n)) for n in sys.argv[3:]]\" " +
        kOpenArenaMaps + " " + folder + " " + names + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The same into a new folder under /tmp, which it answers; "" when the
// package or a map is missing.
inline std::string extractOpenArenaMaps(const std::string& names) {
    if (!std::filesystem::exists(kOpenArenaMaps)) return "";
    char pattern[] = "/tmp/korvo-bsp-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::string folder = pattern;
    if (!extractOpenArenaMapsInto(names, folder)) {
        std::filesystem::remove_all(folder);
        return "";
    }
    return folder;
}

// The three maps the level tests use, extracted once per process and
// removed when it ends: oa_ctf2 (no visibility and no lightmap lump),
// ctf_compromise (curved patches, water and sky), am_galmevish (mesh faces).
inline const std::string& openArenaMapDir() {
    static const struct Folder {
        std::string path = extractOpenArenaMaps("oa_ctf2.bsp ctf_compromise.bsp am_galmevish.bsp");
        ~Folder() {
            if (!path.empty()) std::filesystem::remove_all(path);
        }
    } folder;
    return folder.path;
}
