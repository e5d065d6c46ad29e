#pragma once
// CBackgroundSave: a document saved on a thread of its own from a copy taken when the save
// began (CopyDocumentForSave), so that the window that asked for it stays live and the
// document may go on changing meanwhile: the file gets the document as it was when the
// copy was taken, and a change made since goes into the next save. The file on disk is
// whole at every moment (SaveDocumentFile writes a temporary file and renames it).

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

#include "document/document_data.h"
#include "platform/base/atomic_file.h"
#include "platform/base/cstring.h"

class CBackgroundSave {
 public:
  // Starts writing `copy` to `path` (with the permissions SaveDocumentFile gives for
  // `mode`, put in place as `placing` says, in the folder taken as `folder` says). The copy
  // belongs to the writing thread from now on.
  CBackgroundSave(const CString& path, std::unique_ptr<CDocumentData> copy, int mode = -1,
                  AtomicPlacing placing = AtomicPlacing::kReplaceFile,
                  AtomicFolder folder = AtomicFolder::kAsNamed);
  // Waits for the write to end (its failure is dropped: call Finish to hear of it).
  ~CBackgroundSave();
  CBackgroundSave(const CBackgroundSave&) = delete;
  CBackgroundSave& operator=(const CBackgroundSave&) = delete;

  const CString& GetPath() const { return m_path; }
  // Whether the write has ended, well or not.
  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  // The share of the write done so far, from 0 to 100 (100 only once it has ended well).
  int Percent() const;
  // Waits for the write to end; throws what it threw (CFileException, CArchiveException).
  // Once only.
  void Finish();

 private:
  void Run(std::unique_ptr<CDocumentData> copy);

  CString m_path;
  int m_mode;
  AtomicPlacing m_placing;
  AtomicFolder m_folder;
  std::atomic<std::uint64_t> m_written{0};
  std::atomic<std::uint64_t> m_expected{0};  // 0 until the writing thread has measured
  std::atomic<bool> m_done{false};
  bool m_succeeded = false;      // written by the thread before m_done
  std::exception_ptr m_failure;  // written by the thread before m_done
  std::thread m_thread;
};
