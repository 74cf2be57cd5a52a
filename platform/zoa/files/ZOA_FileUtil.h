// File operations on paths: existence tests, delete, move, copy, directories and links.
//
// None of them follows a symbolic link at the last component: a delete removes the link itself,
// a move moves the link. Nothing is ever overwritten: moves, copies and links fail with EEXIST
// when the target name is taken. Results are 1 (success) or 0; errno values go through error
// out-parameters, which may be null.
#pragma once

#include <cstddef>
#include <cstdint>

class ZOA_VirtualEvent;

// The step of a move, copy or link replacement that failed, so that a caller can tell a problem
// of the source from one of the target.
inline constexpr uint32_t ZOA_FILE_STEP_NONE = 0;
inline constexpr uint32_t ZOA_FILE_STEP_SOURCE = 1;  // the source is gone or cannot be read
inline constexpr uint32_t ZOA_FILE_STEP_CREATE = 2;  // the target (or link) cannot be created
inline constexpr uint32_t ZOA_FILE_STEP_WRITE = 3;   // writing or syncing the target failed
inline constexpr uint32_t ZOA_FILE_STEP_VERIFY = 4;  // the source changed while it was copied, or
                                                     // the file to replace is no longer the one expected
inline constexpr uint32_t ZOA_FILE_STEP_REMOVE = 5;  // the source (or replaced file) cannot be removed
inline constexpr uint32_t ZOA_FILE_STEP_STOPPED = 6; // the stop event was set
inline constexpr uint32_t ZOA_FILE_STEP_REPLACE = 7; // the link cannot be put in place of the file

// Called after each block of a copy with the bytes of that block.
typedef void (*ZOA_CopyProgressFunc)(uint64_t bytes, void* data);

// Optional controls of a move or copy, and what the caller learns back.
typedef struct tagZOA_COPY_CONTROL {
    ZOA_VirtualEvent* stop;        // tested before each block; a stop fails with ZOA_ERR_CANCELED
    ZOA_CopyProgressFunc progress; // null: none
    void* progressData;
    uint32_t failedStep; // out: ZOA_FILE_STEP_..., NONE on success
    uint64_t copied;     // out: bytes written into the target (0 when a rename did the move)
} ZOA_COPY_CONTROL;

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
// file systems a regular file is copied (as ZOA_CopyFile), made durable, and the source removed
// while its name still leads to the file copied; when it cannot be removed the copy is removed
// again and the move fails.
// control (may be null) brings a stop event and progress to the copy.
int ZOA_MoveFileEx(const char* source, const char* target, uint32_t* error = nullptr,
                   ZOA_COPY_CONTROL* control = nullptr);
// Copies the regular file source (not a link) to a new file target, keeping permission bits
// (without set-id bits) and the access and modification times. The copy is written under a
// hidden temporary name beside the target (mode 0600 until it is whole) and renamed to the
// target, never over an existing file, only once it is checked: every byte of the source's size
// was written and the source kept its size and modification time while it was read (else
// ZOA_ERR_FILE_CHANGED). A failure or a stop removes the temporary file: nothing ever shows a
// part of the copy under the target's name. Writing past the process's file size limit fails with
// EFBIG (the caller must not die of SIGXFSZ: ignore or block it).
int ZOA_CopyFile(const char* source, const char* target, uint32_t* error = nullptr,
                 ZOA_COPY_CONTROL* control = nullptr);

// Creates a directory and its missing parents with mode 0700; 1 also when it already exists.
int ZOA_CreateDirectory(const char* path, uint32_t* error = nullptr);

// A hard link at linkPath to the file original (a link at original is linked itself, not its
// target). EXDEV when they are on different file systems.
int ZOA_CreateHardLink(const char* original, const char* linkPath, uint32_t* error = nullptr);
// A symbolic link at linkPath whose target is the absolute, normalised path of original.
int ZOA_CreateLink(const char* original, const char* linkPath, uint32_t* error = nullptr);

// Link kinds of ZOA_ReplaceWithLink.
inline constexpr uint32_t ZOA_LINK_SYMBOLIC = 0; // as ZOA_CreateLink
inline constexpr uint32_t ZOA_LINK_HARD = 1;     // as ZOA_CreateHardLink

// Replaces the file at path by a link to original so that path never goes missing: the link is
// made under a short hidden temporary name beside path (whatever the length of path's name) and
// exchanged with path in one step (renameat2 RENAME_EXCHANGE). The file it replaced is removed
// only when it is the expected one (device and inode; both 0 accept any file), else the two are
// exchanged back and the call fails with ZOA_ERR_FILE_CHANGED. Where the file system cannot
// exchange, the file at path is checked and the link renamed over it. On any failure path keeps
// its file and no temporary name is left; *step (may be null) tells the step that failed.
int ZOA_ReplaceWithLink(const char* original, const char* path, uint32_t kind, uint64_t device,
                        uint64_t inode, uint32_t* error, uint32_t* step = nullptr);

namespace norv {

class HeldEntry;

// The same operations on entries held without following links (HeldEntry.h), acting relative to
// the held directories. Each returns 0 or an error code; ZOA_ERR_FILE_CHANGED when a name no
// longer leads to the held entry's own file.

// Removes the entry's name while it still leads to the entry's file.
int RemoveHeld(const HeldEntry& entry);
// Replaces the entry by a hard link of original's file (kind ZOA_LINK_HARD; the new link must
// turn out to be original's file) or by a symbolic link with the text target, as
// ZOA_ReplaceWithLink does; the file replaced must be the entry's own.
int ReplaceHeldWithLink(const HeldEntry& entry, uint32_t kind, const HeldEntry* original, const char* target,
                        uint32_t* step);
// Moves the entry into the held directory under name (one component), as ZOA_MoveFileEx does; a
// rename that turns out to have moved another file is undone, a copy reads only the entry's file.
int MoveHeld(const HeldEntry& entry, const HeldEntry& directory, const char* name, ZOA_COPY_CONTROL* control);

} // namespace norv

namespace norv::testing {
// Makes moves behave as on a file system without RENAME_NOREPLACE (link and unlink) while set.
void MoveWithoutNoReplace(bool on);
} // namespace norv::testing
