// The temporary folder and the files this program keeps in it: where the
// folder is, which of its files belong to a running program, and removing the
// left-overs of programs that ended without cleaning up.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tempdir {

// A temporary file or folder that cannot be made; what() is a German
// sentence naming the file and the cause.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The folder for temporary files, ending in "/": "ertemp" beside the program
// when besideProgram() and it can be created and written there; otherwise a
// private folder of the user ($XDG_RUNTIME_DIR/tarvolinmesko/ertemp, else the
// user's cache folder), created with mode 0700. Chosen on the first call; that
// call also removes the files of programs no longer running. Throws FileError
// when there is none.
std::string folder();

// Whether temporary files may lie beside a program in `programFolder`: not
// for an installed one (below /usr or /opt), nor in a folder that is not the
// user's own, whoever runs it (root too).
bool besideProgram(const std::string& programFolder);

// The folder that holds the program file (or the one set for tests).
std::string programDir();
// Replaces the program's folder and forgets the chosen temporary folder
// ("" = the real one). For tests.
void setProgramDir(const std::string& dir);

// Marks `path` (a file in the temporary folder) as belonging to this program
// until release(); claim before creating the file, release after deleting it.
// Marks are kept in a lock file per running program in the same folder.
void claim(const std::string& path);
void release(const std::string& path);

// Removes, in `dir`, the files marked by programs that no longer run, and
// their lock files. Files of running programs and unmarked files stay.
void removeLeftovers(const std::string& dir);

// Writes `bytes` as a new file (mode 0600) in the folder `dir` under `name`,
// or, when that name is taken, "stem_2.ext", "stem_3.ext", ...; claims it and
// returns its path. Throws FileError (a German sentence about `name`).
std::string writeNewFile(const std::string& dir, const std::string& name, std::string_view bytes);

// Deletes a file written by writeNewFile or claimed, and releases it; a
// failure is ignored (the file then stays claimed). Never throws.
void removeFile(const std::string& path) noexcept;

} // namespace tempdir
