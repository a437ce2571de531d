// talvex-pack CONTENT_ROOT PACK_FILE: writes the pack of a content folder's JSON files
// (Engine/ContentPack.h). Exit status 0 written, 1 not written (one line says why), 2 usage.
#include <cstdio>

#include "Engine/ContentPack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: talvex-pack CONTENT_ROOT PACK_FILE\n");
        return 2;
    }
    return Engine::ContentPack::Write(argv[1], argv[2]) ? 0 : 1;
}
