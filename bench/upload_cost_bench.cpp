// What an upload costs the door to check, and zarnasst import a file: each
// crossword reader's worst shapes, made here at the upload cap (1 MB; a zip
// unpacks to far more), each read in a child of its own so its processor
// time and the memory it took are its alone. Every figure is the median of
// the runs; the target is no file above 0.2 s of CPU or 32 MB.
//   build/bench/upload_cost_bench [--runs N] [--only NAME]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "tests/support/zip.h"

namespace {

constexpr size_t kCap = 1024 * 1024;   // UPLOADMAXKB's default
constexpr size_t kUnzipped = 4 << 20;  // what a zipped JPZ may unpack to

// Repeats the piece until the file would pass `size`.
std::string Fill(std::string head, const std::string& piece, const std::string& tail, size_t size) {
  while (head.size() + piece.size() + tail.size() <= size) head += piece;
  return head + tail;
}

std::string JpzHead(int side) {
  return "<?xml version=\"1.0\"?><crossword-compiler><rectangular-puzzle><crossword><grid width=\"" +
         std::to_string(side) + "\" height=\"" + std::to_string(side) +
         "\"><cell x=\"1\" y=\"1\" solution=\"A\"/></grid>";
}
const char* const kJpzTail = "</clues></crossword></rectangular-puzzle></crossword-compiler>";

// One word over every square of a 255 by 255 grid, then clue after clue for it.
std::string JpzClueWalk() {
  std::string word = "<word id=\"w\">";
  for (int row = 1; row <= 255; ++row) word += "<cells x=\"1-255\" y=\"" + std::to_string(row) + "\"/>";
  word += "</word><clues><title>Across</title>";
  return Fill(JpzHead(255) + word, "<clue word=\"w\">a</clue>", kJpzTail, kUnzipped);
}

// Word after word of every square each.
std::string JpzManyWords() {
  std::string cells;
  for (int row = 1; row <= 255; ++row) cells += "<cells x=\"1-255\" y=\"" + std::to_string(row) + "\"/>";
  std::string xml = JpzHead(255);
  for (int id = 0; xml.size() + cells.size() + 100 < kUnzipped; ++id) {
    xml += "<word id=\"" + std::to_string(id) + "\">" + cells + "</word>";
  }
  return xml + "<clues>" + kJpzTail;
}

// Elements and text, as small as XML makes them.
std::string XmlFlood(size_t size) { return Fill("<rectangular-puzzle>", "<a/>x", "</rectangular-puzzle>", size); }

std::string IpuzObjects() { return Fill("{\"kind\":[\"http://ipuz.org/crossword#1\"],\"x\":[{}", ",{}", "]}", kCap); }

// A 255 by 255 grid of 2 by 2 squares of letters, so thousands of words,
// then list after list of clues.
std::string IpuzClueLists() {
  std::string puzzle = "[", solution = "[";
  for (int row = 0; row < 255; ++row) {
    puzzle += row ? ",[" : "[";
    solution += row ? ",[" : "[";
    for (int column = 0; column < 255; ++column) {
      bool block = column % 3 == 2 || row % 3 == 2;
      puzzle += std::string(column ? "," : "") + (block ? "\"#\"" : "0");
      solution += std::string(column ? "," : "") + (block ? "\"#\"" : "\"A\"");
    }
    puzzle += "]";
    solution += "]";
  }
  std::string head =
      "{\"kind\":[\"http://ipuz.org/crossword#1\"],\"dimensions\":{\"width\":255,\"height\":255},"
      "\"puzzle\":" +
      puzzle + "]," + "\"solution\":" + solution + "],\"clues\":{\"Across:0\":[]";
  std::string out = head;
  for (int n = 1; out.size() + 24 < kCap; ++n) out += ",\"Across:" + std::to_string(n) + "\":[]";
  return out + "}}";
}

std::string PuzHeader(int side, int clues) {
  std::string h(0x34, '\0');
  h.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
  h.replace(0x18, 4, std::string("1.3\0", 4));
  h[0x2C] = static_cast<char>(side);
  h[0x2D] = static_cast<char>(side);
  h[0x2E] = static_cast<char>(clues & 0xFF);
  h[0x2F] = static_cast<char>(clues >> 8);
  h[0x30] = 1;
  return h;
}

// A 255 by 255 grid of letters, its clues, then empty extra sections.
std::string PuzSections() {
  const size_t cells = 255 * 255;
  std::string file = PuzHeader(255, 510) + std::string(cells, 'A') + std::string(cells, '-') + std::string(3, '\0');
  file += std::string(510, '\0') + std::string(1, '\0');
  return Fill(file, std::string("ABCD\0\0\0\0\0", 9), "", kCap);
}

std::string AcrossTextLines() {
  std::string head = "<ACROSS PUZZLE>\n<TITLE>\nT\n<AUTHOR>\nA\n<COPYRIGHT>\nC\n<SIZE>\n255x255\n<GRID>\n";
  for (int row = 0; row < 255; ++row) head += std::string(255, 'A') + "\n";
  head += "<ACROSS>\n<DOWN>\n<NOTEPAD>\n";
  return Fill(head, "\n", "", kCap);
}

// A title line as long as the cap, then a puzzle.
std::string DoorLongLine() {
  std::string tail =
      "\r\n3\r\n3\r\nSomeone\r\n---------------------------------------------------- ACROSS\r\n"
      "1,1 CAT\r\nx\r\n\r\n---------------------------------------------------- DOWN\r\n1,1 COW\r\ny\r\n"
      "\r\n---------------------------------------------------- END\r\n";
  return Fill("", "T", tail, kCap);
}

// At the bounds the readers keep: what they still read whole.

// 1 MB of XML in 50,000 elements, each with text after it, and attributes
// in the bytes left.
std::string XmlAttributes() {
  std::string xml = "<rectangular-puzzle>";
  for (int i = 0; i < 49000; ++i) xml += "<a/>x";
  xml += "<a";
  for (int i = 0; xml.size() + 40 < kCap; ++i) xml += " b" + std::to_string(i) + "=\"\"";
  return xml + "/></rectangular-puzzle>";
}

// A 20 by 20 grid of one across and one down word, and 1,000 clues, each
// long and marked up, all but one for the across word.
std::string JpzLongClues() {
  std::string xml =
      "<?xml version=\"1.0\"?><crossword-compiler><rectangular-puzzle><crossword>"
      "<grid width=\"20\" height=\"20\">";
  for (int y = 1; y <= 20; ++y) {
    for (int x = 1; x <= 20; ++x) {
      std::string at = "x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
      xml += x == 1 || y == 1 ? "<cell " + at + " solution=\"A\"/>" : "<cell " + at + " type=\"block\"/>";
    }
  }
  xml +=
      "</grid><word id=\"a\" x=\"1-20\" y=\"1\"/><word id=\"d\" x=\"1\" y=\"1-20\"/>"
      "<clues><title>Across</title>";
  const size_t room = (kCap - xml.size() - 200) / 1000;
  std::string clue = "<clue word=\"a\" number=\"1\"><b>";
  clue += std::string(room - clue.size() - 20, 'x') + "</b></clue>";
  for (int i = 0; i < 999; ++i) xml += clue;
  return xml + "</clues><clues><title>Down</title><clue word=\"d\" number=\"1\">down</clue>" + kJpzTail;
}

// Just under 100,000 values, each a member of an object of its own.
std::string IpuzMembers() {
  std::string json = "{\"kind\":[\"http://ipuz.org/crossword#1\"],\"x\":[{\"\":\"\"}";
  for (int i = 0; i < 33000; ++i) json += ",{\"\":\"\"}";
  return json + "]}";
}

// 20 by 20, 64 sections of the most each may hold.
std::string PuzLargeSections() {
  const size_t cells = 20 * 20;
  std::string file = PuzHeader(20, 40) + std::string(cells, 'A') + std::string(cells, '-') + std::string(3, '\0');
  for (int i = 0; i < 40; ++i) file += std::string("a clue") + '\0';
  file += '\0';
  const size_t length = (kCap - file.size()) / 64 - 9;
  std::string section = "ABCD" + std::string(1, static_cast<char>(length & 0xFF)) +
                        std::string(1, static_cast<char>(length >> 8)) + std::string(2, '\0') +
                        std::string(length, 'x') + std::string(1, '\0');
  for (int i = 0; i < 64; ++i) file += section;
  return file;
}

// 20 by 20 and 20,000 lines of notes.
std::string AcrossTextNotes() {
  std::string text = "<ACROSS PUZZLE>\n<TITLE>\nT\n<AUTHOR>\nA\n<COPYRIGHT>\nC\n<SIZE>\n20x20\n<GRID>\n";
  for (int row = 0; row < 20; ++row) text += std::string(20, 'A') + "\n";
  text += "<ACROSS>\n";
  for (int row = 0; row < 20; ++row) text += "a clue\n";
  text += "<DOWN>\n";
  for (int column = 0; column < 20; ++column) text += "a clue\n";
  text += "<NOTEPAD>\n";
  const std::string line = std::string((kCap - text.size()) / 19800 - 1, 'n') + "\n";
  for (int i = 0; i < 19800; ++i) text += line;
  return text;
}

struct Shape {
  const char* Reader;
  const char* Name;
  std::function<std::string()> Make;
};

struct Cost {
  double CpuSeconds = 0;
  double PeakMb = 0;
  bool Killed = false;
  std::string Answer;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return 0;
}

// Reads the file in a child held to 30 s of CPU and 2 GB: what it took, and
// the first words of the refusal.
Cost Measure(const std::string& bytes) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    rlimit cpu{30, 30}, memory{2ul << 30, 2ul << 30};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_AS, &memory);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    long before = StatusKb("VmRSS:");
    rusage start{}, end{};
    getrusage(RUSAGE_SELF, &start);
    zw::formats::Outcome<zw::puzzle::Puzzle> read = zw::formats::Import(bytes);
    getrusage(RUSAGE_SELF, &end);
    Cost c;
    c.CpuSeconds = Seconds(end.ru_utime) + Seconds(end.ru_stime) - Seconds(start.ru_utime) - Seconds(start.ru_stime);
    c.PeakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    std::string answer = read.ok() ? "accepted" : read.Refusal.substr(0, 60);
    std::string line = std::to_string(c.CpuSeconds) + " " + std::to_string(c.PeakMb) + " " + answer;
    if (write(out[1], line.data(), line.size()) < 0) _exit(1);
    _exit(0);
  }
  close(out[1]);
  std::string line;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) line.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Cost c;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty()) {
    c.Killed = true;
    c.CpuSeconds = 30;
    c.Answer = WIFSIGNALED(status) ? std::string("killed: ") + strsignal(WTERMSIG(status)) : "failed";
    return c;
  }
  char* rest = nullptr;
  c.CpuSeconds = std::strtod(line.c_str(), &rest);
  c.PeakMb = std::strtod(rest, &rest);
  c.Answer = rest && *rest == ' ' ? rest + 1 : "";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--only NAME]\n", argv[0]);
      return 2;
    }
  }
  const Shape shapes[] = {
      {"JPZ", "zip: every clue on one word of every square",
       [] {
         return zw::testing::Zip({{"puzzle.xml", JpzClueWalk()}}, true);
       }},
      {"JPZ", "zip: word after word of every square",
       [] {
         return zw::testing::Zip({{"p.xml", JpzManyWords()}}, true);
       }},
      {"JPZ", "zip: 4 MB of the smallest XML",
       [] {
         return zw::testing::Zip({{"p.xml", XmlFlood(kUnzipped)}}, true);
       }},
      {"JPZ", "1 MB of the smallest XML", [] { return XmlFlood(kCap); }},
      {"ipuz", "1 MB of empty objects", IpuzObjects},
      {"ipuz", "255 by 255, thousands of words, list after list of clues", IpuzClueLists},
      {".puz", "255 by 255, then empty sections", PuzSections},
      {"text", "255 by 255, then a million empty lines", AcrossTextLines},
      {"door", "a title line of 1 MB", DoorLongLine},
      {"JPZ", "1 MB, 50,000 elements, attributes in every byte left", XmlAttributes},
      {"JPZ", "zip: the same",
       [] {
         return zw::testing::Zip({{"p.xml", XmlAttributes()}}, true);
       }},
      {"JPZ", "20 by 20, 1,000 long clues of one word", JpzLongClues},
      {"ipuz", "99,000 values, a member of an object each", IpuzMembers},
      {".puz", "20 by 20, 64 sections of 16 KB", PuzLargeSections},
      {"text", "20 by 20, 19,800 lines of notes", AcrossTextNotes},
  };
  std::printf("%-5s %-58s %7s %7s %9s  %s\n", "", "file (bytes)", "CPU s", "MB", "bytes", "answer");
  for (const Shape& shape : shapes) {
    if (!only.empty() && std::string(shape.Name).find(only) == std::string::npos) continue;
    std::string bytes = shape.Make();
    std::vector<Cost> costs;
    for (int r = 0; r < runs; ++r) costs.push_back(Measure(bytes));
    auto median = [&](auto field) {
      std::vector<double> v;
      for (const Cost& c : costs) v.push_back(field(c));
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    double cpu = median([](const Cost& c) { return c.CpuSeconds; });
    double mb = median([](const Cost& c) { return c.PeakMb; });
    std::printf("%-5s %-58s %7.3f %7.1f %9zu  %s%s\n", shape.Reader, shape.Name, cpu, mb, bytes.size(),
                costs[0].Answer.c_str(), cpu > 0.2 || mb > 32 ? "  (over the target)" : "");
  }
  return 0;
}
