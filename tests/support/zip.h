// A zip archive made in memory as a zip program writes one, stored or
// deflated, for the tests and benchmarks of zipped crossword files.
#pragma once
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace zw::testing {

// Puts the lowest byte first and drops what does not fit: 20 in 2 bytes gives 14 00 in hex.
inline std::string LittleEndian(unsigned long value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream without zlib's header and trailer, which is the
  // form a zip entry holds.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so one call with Z_FINISH can take all the input; the string is cut
  // to the bytes written afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& files, bool deflated) {
  auto le = LittleEndian;
  std::string out, directory;
  for (const auto& [name, data] : files) {
    // The checksum is of the plain data, even when the body is deflated.
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::string body = deflated ? RawDeflate(data) : data;
    int method = deflated ? 8 : 0;
    // Both headers hold these fields in the same order, so one string serves the two.
    std::string sizes = le(crc, 4) + le(body.size(), 4) + le(data.size(), 4) + le(name.size(), 2);
    // The size of `out` is read before this entry is added to it, which makes it the offset of the
    // entry's local header; the first gets 0.
    directory += "PK\x01\x02" + le(20, 2) + le(20, 2) + le(0, 2) + le(method, 2) + le(0, 4) + sizes + le(0, 2) +
                 le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(out.size(), 4) + name;
    out += "PK\x03\x04" + le(20, 2) + le(0, 2) + le(method, 2) + le(0, 4) + sizes + le(0, 2) + name + body;
  }
  size_t at = out.size();
  return out + directory + "PK\x05\x06" + le(0, 4) + le(files.size(), 2) + le(files.size(), 2) +
         le(directory.size(), 4) + le(at, 4) + le(0, 2);
}

}  // namespace zw::testing
