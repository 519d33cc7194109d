#pragma once
// What an independent model reader reports of a file, for comparing with
// ours: the "assimp info" tool's counts and scene bounding box.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct ModelReading {
    bool loaded = false;
    int vertices = -1, triangles = -1;
    bool trianglesOnly = false;
    double size[3] = {0, 0, 0};
};

inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// `raw` reads the file as it stands, without the tool's post-processing
// (which folds instanced meshes and drops degenerate triangles).
inline ModelReading assimpReading(const std::string& path, bool raw = false) {
    ModelReading r;
    std::istringstream lines(commandOutput("/usr/bin/assimp info '" + path + "'" + (raw ? " -r" : "") + " 2>&1"));
    std::string line;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    while (std::getline(lines, line)) {
        if (line.rfind("Vertices:", 0) == 0) r.vertices = std::stoi(line.substr(9));
        if (line.rfind("Faces:", 0) == 0) r.triangles = std::stoi(line.substr(6));
        if (line.rfind("Primitive Types:", 0) == 0)
            r.trianglesOnly = line.find("triangles") != std::string::npos && line.find("lines") == std::string::npos &&
                              line.find("points") == std::string::npos;
        if (line.rfind("Minimum point", 0) == 0)
            std::sscanf(line.c_str(), "Minimum point (%lf %lf %lf)", &low[0], &low[1], &low[2]);
        if (line.rfind("Maximum point", 0) == 0) {
            std::sscanf(line.c_str(), "Maximum point (%lf %lf %lf)", &high[0], &high[1], &high[2]);
            r.loaded = true;
        }
    }
    for (int a = 0; a < 3; ++a) r.size[a] = high[a] - low[a];
    return r;
}

// The files of `dir` whose extension, lower-cased, is `extension`; sorted.
inline std::vector<std::string> filesWithExtension(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == extension) out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
