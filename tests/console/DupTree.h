// A small tree with known duplicate sets: three copies of a 3000-byte file (the heaviest set), two
// copies of a 1000-byte file, a unique file and two empty files, spread over two directories.
#pragma once

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace norv::test {

struct DupTree {
    TempDir dir;
    std::string root = dir / "tree";
    std::vector<std::string> big = {root + "/a/photo.jpg", root + "/b/photo copy.jpg",
                                    root + "/b/photo-2.jpg"};
    std::vector<std::string> small = {root + "/a/notes.txt", root + "/b/notes.txt"};
    std::string unique = root + "/a/unique.bin";

    DupTree() {
        for (const std::string& p : big)
            WriteFile(p, std::string(3000, 'P'));
        for (const std::string& p : small)
            WriteFile(p, std::string(1000, 'n'));
        WriteFile(unique, std::string(3000, 'u'));
        WriteFile(root + "/a/empty", "");
        WriteFile(root + "/b/empty", "");
    }
    std::vector<std::string> All() const {
        std::vector<std::string> all = big;
        all.insert(all.end(), small.begin(), small.end());
        all.push_back(unique);
        return all;
    }
};

} // namespace norv::test
