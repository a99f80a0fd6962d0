#pragma once
// What the fuzz targets share: a scratch folder (in memory where the system has one) into which
// an input is written as the file a loader reads.
#include <cstddef>
#include <cstdint>
#include <string>

namespace murkel::fuzz {

// The folder, made once per process.
const std::string& ScratchDir();
// Writes `size` bytes as ScratchDir()/name and returns the path.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size);
// The game's content folder, for the fixed files a target needs beside its input.
std::string Content(const std::string& relative);

}  // namespace murkel::fuzz
