#pragma once

/// \file
/// `write_png`, the PNG screenshot writer, and `encode_png_into`, which gives its file's bytes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tarnic/status.hpp"

namespace tarnic {

class Canvas;

/// Encodes `rgb` (rows top to bottom, three bytes per pixel, nothing between rows) as an 8-bit RGB
/// PNG with one IDAT of stored deflate blocks and saves it at `path`, creating missing parent
/// directories first. Zero sizes, an `rgb` shorter than width * height * 3, an image too large for
/// one data chunk and a path holding a NUL byte are refused with an error text before anything is
/// created; bytes beyond width * height * 3 are ignored.
///
/// A failed save never costs the file that was there: a regular file, or a name where none exists,
/// is replaced by a temporary file in its directory that is written, synced and renamed over it;
/// on any failure the old file stays byte for byte and the temporary file is removed.
/// - A symbolic link is followed: its target is replaced (created, for a dangling link) and the
///   link stays. Other hard links of a replaced file keep its old bytes.
/// - A replaced file keeps its permission bits and, where the system allows, its owner; a new one
///   gets mode 0666 less the umask.
/// - A path that is no regular file (a FIFO, a terminal, a device) is written directly; a FIFO
///   waits for its reader.
/// - It fails wherever opening the existing file for writing fails, and also where its directory
///   lets no file be created (EACCES, EROFS).
/// - A file size limit answers "File too large (os error 27)" instead of ending the process with
///   SIGXFSZ; the thread's signal mask, and a SIGXFSZ pending before the call, stay as they were.
/// Errors read "cannot write screenshot PATH: DESCRIPTION (os error N)", PATH as given. The report
/// of a NUL byte escapes it: `\0`, `\n`, `\r`, `\t`, `\\`, and `\xHH` for other bytes below 0x20
/// and 0x7F.
Status write_png(std::string_view path, std::uint32_t width, std::uint32_t height,
                 std::span<const std::uint8_t> rgb);

/// Writes the file that `write_png` writes for the canvas's pixels as RGB bytes (bits 16-23, 8-15
/// and 0-7 of each pixel, row-major), without building those bytes first.
Status write_png(std::string_view path, const Canvas& canvas);

/// Writes the bytes of the file `write_png` writes for the canvas into `file`, replacing what it
/// held and reusing its memory when it has room: a host that encodes frame after frame writes each
/// file over the last one. A canvas `write_png` refuses leaves `file` empty.
void encode_png_into(const Canvas& canvas, std::vector<std::uint8_t>& file);

}  // namespace tarnic
