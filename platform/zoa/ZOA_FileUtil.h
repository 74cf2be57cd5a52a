// File operations on paths: existence tests, delete, move, copy, directories and links.
//
// None of them follows a symbolic link at the last component: a delete removes the link itself,
// a move moves the link. Nothing is ever overwritten: moves, copies and links fail with EEXIST
// when the target name is taken. Results are 1 (success) or 0; errno values go through error
// out-parameters, which may be null.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 when an entry other than a directory exists at path (a symbolic link counts, even one whose
// target is gone: its name is taken).
int ZOA_IsFileExists(const char* path);
// 1 when path is a directory, or a symbolic link to one.
int ZOA_IsPathExists(const char* path);
// 1 when path is a symbolic link.
int ZOA_IsLinkFile(const char* path);

// Removes the entry at path (never a directory).
int ZOA_DeleteFile(const char* path, uint32_t* error);
// The same; attributes names the attributes the delete may clear first (all ones: any). Linux
// removes a file whatever its own permission bits, so there is never anything to clear and
// every value behaves alike.
int ZOA_DeleteFileEx(const char* path, uint32_t attributes, uint32_t* error);

// Moves source to target, which must not exist. Within one file system this is a rename
// (renameat2 with RENAME_NOREPLACE, or link and unlink where the file system lacks it); across
// file systems a regular file is copied (ZOA_CopyFile), made durable, and the source removed;
// when the source cannot be removed the copy is removed again and the move fails.
int ZOA_MoveFileEx(const char* source, const char* target, uint32_t* error = nullptr);
// Copies the regular file source (not a link) to a new file target, keeping permission bits
// (without set-id bits) and the access and modification times. A target left half-written by a
// failure is removed.
int ZOA_CopyFile(const char* source, const char* target, uint32_t* error = nullptr);

// Creates a directory and its missing parents with mode 0700; 1 also when it already exists.
int ZOA_CreateDirectory(const char* path, uint32_t* error = nullptr);

// A hard link at linkPath to the file original (a link at original is linked itself, not its
// target). EXDEV when they are on different file systems.
int ZOA_CreateHardLink(const char* original, const char* linkPath, uint32_t* error = nullptr);
// A symbolic link at linkPath whose target is the absolute, normalised path of original.
int ZOA_CreateLink(const char* original, const char* linkPath, uint32_t* error = nullptr);

namespace norv::testing {
// Makes moves behave as on a file system without RENAME_NOREPLACE (link and unlink) while set.
void MoveWithoutNoReplace(bool on);
} // namespace norv::testing
