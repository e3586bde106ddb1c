// Writing and reading COLLADA-shaped XML of about 1, 10 and 100 MB (mostly
// number arrays, a few thousand geometries and scene nodes): time should
// grow linearly. XmlReadVsXmllint reads the 100 MB file in a child process
// of ours and with `xmllint --stream --noout` in the same run, and reports
// both times and peak resident sizes with the ratios (ours is to take at
// most twice xmllint's time, with a peak of at most four times the file).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "document/xml_writer.h"
#include "platform/allocator.h"
#include "platform/process.h"
#include "platform/text_codec.h"

// POSIX leaves this declaration to the program. It must stand outside the unnamed namespace below,
// where it would name a different variable with internal linkage and not link.
extern char** environ;

namespace {

// Each source holds three numbers per vertex, so 1500, and each geometry has 500 - 2 = 498
// triangles.
constexpr int kVerticesPerGeometry = 500;
// Collada divides the wanted size by this, so it has to be measured again when Source, Geometry or
// SceneNode write more or less text.
constexpr double kBytesPerGeometry = 36000.0;  // measured from the written file

// to_chars gives the shortest text that reads back as the same double, at most 24 characters, and
// writes no terminator, hence the append up to result.ptr. The space after each number leaves one
// too many at the end of a list, which the callers pop.
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
  out += ' ';
}

void AppendNumber(std::string& out, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
  out += ' ';
}

// Builds one source element: the number array, and an accessor that finds it by "#" + id +
// "-array", so both places must spell the id alike. `phase` makes the normals differ from the
// positions of the same geometry.
Xml_E Source(const std::string& id, int geometry, double phase) {
  std::string numbers;
  // Room for 12 bytes a number, more than the longest needs ("-9.8765 " is 8), so the string does
  // not grow in the loop.
  numbers.reserve(kVerticesPerGeometry * 3 * 12);
  for (int v = 0; v < kVerticesPerGeometry * 3; ++v) {
    // Rounding to a whole number before dividing keeps at most four decimals and a magnitude of at
    // most 10: for v = 1 in geometry 0 with phase 0, sin(0.37) * 1e5 = 36161.54 becomes 36162 and
    // is written as 3.6162.
    AppendNumber(numbers, std::round(std::sin(v * 0.37 + geometry + phase) * 1e5) / 1e4);
  }
  numbers.pop_back();
  Xml_E array("float_array");
  array.AddAttributeUtf8("id", id + "-array");
  array.AddAttributeUtf8("count", std::to_string(kVerticesPerGeometry * 3));
  array.SetTextUtf8(std::move(numbers));
  Xml_E accessor("accessor");
  accessor.AddAttributeUtf8("source", "#" + id + "-array");
  accessor.AddAttributeUtf8("count", std::to_string(kVerticesPerGeometry));
  accessor.AddAttributeUtf8("stride", "3");
  for (const char* axis : {"X", "Y", "Z"}) {
    Xml_E param("param");
    param.AddAttributeUtf8("name", axis);
    param.AddAttributeUtf8("type", "float");
    // Children are moved into their parent, so an element must be complete before it is added; the
    // local is not used afterwards.
    accessor.AddChild(std::move(param));
  }
  Xml_E technique("technique_common");
  technique.AddChild(std::move(accessor));
  Xml_E source("source");
  source.AddAttributeUtf8("id", id);
  source.AddChild(std::move(array));
  source.AddChild(std::move(technique));
  return source;
}

// A negative offset leaves the attribute out, as for the input inside vertices; those inside
// triangles carry 0 and 1, their places in the index list.
Xml_E Input(const char* semantic, const std::string& source, int offset) {
  Xml_E input("input");
  input.AddAttributeUtf8("semantic", semantic);
  input.AddAttributeUtf8("source", "#" + source);
  if (offset >= 0) input.AddAttributeUtf8("offset", std::to_string(offset));
  return input;
}

Xml_E Geometry(int g) {
  const std::string id = "geometry" + std::to_string(g);
  Xml_E mesh("mesh");
  mesh.AddChild(Source(id + "-positions", g, 0.0));
  mesh.AddChild(Source(id + "-normals", g, 1.0));
  Xml_E vertices("vertices");
  vertices.AddAttributeUtf8("id", id + "-vertices");
  vertices.AddChild(Input("POSITION", id + "-positions", -1));
  mesh.AddChild(std::move(vertices));
  Xml_E triangles("triangles");
  const int count = kVerticesPerGeometry - 2;
  triangles.AddAttributeUtf8("count", std::to_string(count));
  triangles.AddAttributeUtf8("material", "material0");
  triangles.AddChild(Input("VERTEX", id + "-vertices", 0));
  triangles.AddChild(Input("NORMAL", id + "-normals", 1));
  std::string p;
  for (int t = 0; t < count; ++t) {
    // A strip of neighbours: triangle t uses vertices t to t + 2, so the last, t = 497, ends at
    // 499, the highest index. Each corner is written twice, once for the VERTEX input and once for
    // NORMAL; triangle 0 gives "0 0 1 1 2 2".
    for (int corner : {t, t + 1, t + 2}) {
      AppendNumber(p, corner);
      AppendNumber(p, corner);
    }
  }
  p.pop_back();
  triangles.AddChild(Xml_E("p", p));
  mesh.AddChild(std::move(triangles));
  Xml_E geometry("geometry");
  geometry.AddAttributeUtf8("id", id);
  // The name is not plain ASCII, so writer and reader also have to handle UTF-8 sequences of
  // several bytes.
  geometry.AddAttributeUtf8("name", "部品 " + std::to_string(g));
  geometry.AddChild(std::move(mesh));
  return geometry;
}

Xml_E SceneNode(int g) {
  Xml_E node("node");
  node.AddAttributeUtf8("id", "node" + std::to_string(g));
  // XML does not allow a bare & or < in an attribute value, so each node makes the writer escape
  // and the reader resolve them.
  node.AddAttributeUtf8("name", "node & part <" + std::to_string(g) + ">");
  node.AddChild(Xml_E("matrix", "1 0 0 " + std::to_string(g) + " 0 1 0 0 0 0 1 0 0 0 0 1"));
  Xml_E instance("instance_geometry");
  // Must match the id that Geometry gives to the same g.
  instance.AddAttributeUtf8("url", "#geometry" + std::to_string(g));
  node.AddChild(std::move(instance));
  return node;
}

Xml_E Collada(int megabytes) {
  // 1 MB gives int(1e6 / 36000) = 27 geometries and 100 MB gives 2777; max keeps at least one for
  // a size of zero.
  const int geometries = std::max(1, static_cast<int>(megabytes * 1e6 / kBytesPerGeometry));
  Xml_E root("COLLADA");
  root.AddAttributeUtf8("xmlns", "http://www.collada.org/2005/11/COLLADASchema");
  root.AddAttributeUtf8("version", "1.4.1");
  Xml_Out::AddComment(root, L"generated for the benchmark");
  Xml_E asset("asset");
  asset.AddChild(Xml_E("created", "2024-01-01T00:00:00"));
  asset.AddChild(Xml_E("up_axis", "Z_UP"));
  root.AddChild(std::move(asset));
  Xml_E library("library_geometries");
  Xml_E scene("visual_scene");
  scene.AddAttributeUtf8("id", "scene");
  // One loop fills both lists, so each scene node has its geometry. They are attached to the root
  // only afterwards, because attaching moves them.
  for (int g = 0; g < geometries; ++g) {
    library.AddChild(Geometry(g));
    scene.AddChild(SceneNode(g));
  }
  root.AddChild(std::move(library));
  Xml_E scenes("library_visual_scenes");
  scenes.AddChild(std::move(scene));
  root.AddChild(std::move(scenes));
  return root;
}

std::wstring WideName(const std::filesystem::path& path) {
  return platform::from_utf8(path.string());
}

// The generated files of this run, written once and removed at the end.
std::map<int, std::filesystem::path>& Files() {
  // A map keeps its elements in place when others are added, so the references handed out by
  // FileOf stay valid.
  static std::map<int, std::filesystem::path> files;
  return files;
}

// Only the first call for a size builds and writes the file; later calls, also from the other
// reading benchmark, get the same path. Callers must not delete it: main does that at the end.
const std::filesystem::path& FileOf(int megabytes) {
  auto& files = Files();
  auto found = files.find(megabytes);
  if (found != files.end()) return found->second;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quenta_bench_" + std::to_string(megabytes) + "MB.dae");
  Xml_Out::ExportI(Collada(megabytes), WideName(path).c_str());
  return files.emplace(megabytes, path).first->second;
}

// `ok` stays false until a complete report with exit status 0 has been read.
struct ChildRun {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

// Starts a program with its output sent to `output` and waits for it.
bool Spawn(const std::vector<std::string>& arguments, const char* output, int* status,
           rusage* usage) {
  // posix_spawn wants a null-terminated array of pointers. They point into `arguments`, which
  // therefore must live until the call is over.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  bool waited = false;
  // posix_spawn does not search PATH, so the first argument has to be a full path. The result only
  // says that the program was started and waited for; whether it succeeded is in `status`.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waited = wait4(pid, status, 0, usage) == pid;
  }
  posix_spawn_file_actions_destroy(&actions);
  return waited;
}

// The measuring child: runs the program and prints its wall time, peak
// resident size (KiB) and exit status. Linux counts the resident size of
// the process that starts a program into the program's peak, so the
// measurement is made from this small process, not from the benchmark.
int Measure(int argc, char** argv) {
  // Skips our own name and "--measure"; the rest is the command to run.
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  rusage usage{};
  if (!Spawn(arguments, "/dev/null", &status, &usage)) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A program ended by a signal has no exit status; -1 keeps it from passing for a success.
  const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Run parses this line with fscanf, so the order and types of the three fields must agree there.
  // The return value is 0 even if the measured program failed, since its status travels in the
  // line.
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, exit);
  return 0;
}

// The link names the running binary whatever the working directory is, which gives Spawn the full
// path it needs.
std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs a program through the measuring child: wall time, peak resident
// size, success.
ChildRun Run(const std::vector<std::string>& arguments) {
  const std::filesystem::path report =
      std::filesystem::temp_directory_path() / "quenta_bench_measure.txt";
  std::vector<std::string> measured{SelfPath(), "--measure"};
  measured.insert(measured.end(), arguments.begin(), arguments.end());
  int status = 0;
  rusage usage{};
  ChildRun run;
  // The status and usage filled in here belong to the measuring process; the figures that count
  // are in the report.
  if (Spawn(measured, report.c_str(), &status, &usage)) {
    long kib = 0;
    int exit = -1;
    if (std::FILE* in = std::fopen(report.c_str(), "r")) {
      // If the program could not be started, Measure prints nothing and the report is empty: fewer
      // than three fields are read and `ok` stays false.
      if (std::fscanf(in, "%lf %ld %d", &run.seconds, &kib, &exit) == 3) {
        run.peakMiB = double(kib) / 1024.0;
        run.ok = exit == 0;
      }
      std::fclose(in);
    }
  }
  std::filesystem::remove(report);
  return run;
}

void XmlWrite(benchmark::State& state) {
  const Xml_E tree = Collada(static_cast<int>(state.range(0)));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "quenta_bench_write.dae";
  for (auto _ : state) {
    if (!Xml_Out::ExportI(tree, WideName(path).c_str())) state.SkipWithError("write failed");
  }
  const auto bytes = std::filesystem::file_size(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = double(bytes) / 1e6;
  std::filesystem::remove(path);
}

void XmlRead(benchmark::State& state) {
  const std::filesystem::path& path = FileOf(static_cast<int>(state.range(0)));
  const std::wstring name = WideName(path);
  int children = 0;
  for (auto _ : state) {
    // The tree is destroyed at the end of each iteration, so the time covers loading and freeing.
    const Xml_E root = Load_xml_2018_12(name.c_str());
    children = root.GetChildElement("library_geometries").GetChildCount();
    benchmark::DoNotOptimize(children);
  }
  const auto bytes = std::filesystem::file_size(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["geometries"] = children;
}

void XmlReadVsXmllint(benchmark::State& state) {
  const std::filesystem::path& path = FileOf(static_cast<int>(state.range(0)));
  const std::string xmllint = platform::to_utf8(platform::find_program(L"xmllint"));
  if (xmllint.empty()) {
    state.SkipWithError("xmllint is not installed (Debian libxml2-utils)");
    return;
  }
  ChildRun ours;
  ChildRun theirs;
  for (auto _ : state) {
    // Our reader gets a fresh process as xmllint does, so its peak holds nothing of the
    // benchmark's own memory. The counters below show the last iteration only.
    ours = Run({SelfPath(), "--read", path.string()});
    theirs = Run({xmllint, "--stream", "--noout", path.string()});
    if (!ours.ok || !theirs.ok) state.SkipWithError("a reader failed");
  }
  const double fileMiB = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  state.counters["file_MiB"] = fileMiB;
  state.counters["ours_s"] = ours.seconds;
  state.counters["xmllint_s"] = theirs.seconds;
  state.counters["time_ratio"] = ours.seconds / theirs.seconds;
  state.counters["ours_peak_MiB"] = ours.peakMiB;
  state.counters["xmllint_peak_MiB"] = theirs.peakMiB;
  state.counters["peak_per_file"] = ours.peakMiB / fileMiB;
}

BENCHMARK(XmlWrite)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlReadVsXmllint)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Done before the modes are told apart, so that the reading child runs with the same allocator
  // setup as the benchmarks.
  platform::setup_allocator();
  // Our own modes are handled before the benchmark library sees the arguments; it would report
  // them as unrecognized.
  if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0) return Measure(argc, argv);
  // The child of XmlReadVsXmllint: one read, alone in its process.
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
    const Xml_E root = Load_xml_2018_12(platform::from_utf8(argv[2]).c_str());
    std::printf("%d\n", root.GetChildCount());
    // The exit status tells Run whether the root was really read.
    return root.GetName() == L"COLLADA" ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The return above for unrecognized arguments needs no cleanup, because files are made only
  // while benchmarks run.
  for (const auto& [megabytes, path] : Files()) std::filesystem::remove(path);
  return 0;
}
