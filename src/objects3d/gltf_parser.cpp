// The parser's implementation, compiled once with the same switches as every user of gltf_parser.h.
// Its writer still streams to files when the file system is switched off.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include "objects3d/gltf_parser.h"
