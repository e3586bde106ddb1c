// One mail handed to the user's mail program: recipients, subject, note
// text and attached files go to the desktop's compose window through
// xdg-email. Where xdg-email is missing or cannot take the mail, the
// attachments are copied into a dated folder under "Send.tmp" that opens on
// the desktop, so the user can attach them by hand.
#pragma once

#include <string>
#include <vector>

// The list without later entries equal to an earlier one ignoring case; the
// first of each is kept as written, in list order.
std::vector<std::wstring> Unique_nocase(const std::vector<std::wstring>& list);

class S_Mail {
 public:
  S_Mail() = default;
  virtual ~S_Mail() = default;

  // Whether xdg-email is on PATH.
  virtual bool IsSupport() const;
  virtual bool Clear();
  virtual bool SetSubject(const std::wstring& subject);
  virtual bool SetNoteText(const std::wstring& noteText);
  virtual std::wstring Get_Subject() const { return subject_; }
  virtual std::wstring Get_NoteText() const { return noteText_; }
  virtual bool ClearRecipient();
  virtual bool SetRecipient(const std::wstring& recipient);
  // False when no mail program is there to take it.
  virtual bool AddRecipient(const std::wstring& recipient);
  virtual bool ClearPathName();
  virtual bool SetPathName(const std::vector<std::wstring>& pathNames);
  virtual bool SetPathName(const std::wstring& pathName);
  // Existing files only, each once ignoring case; then subject and note
  // text are made from their names.
  virtual bool AddPathName(const std::vector<std::wstring>& pathNames);
  // Taken without any test; subject and note text stay.
  virtual bool AddPathName(const std::wstring& pathName);
  // Hands the mail over; where that cannot be done, the folder of copies.
  // False only when neither happened.
  virtual bool Send();
  // The folder of copies, opened on the desktop; false without attachments.
  virtual bool Copy();
  // Copies the attachments into a new dated folder that goes at the
  // program's end; the folder.
  virtual std::wstring CopyFile();
  // The attachments' file names and their titles, each list without
  // repeats ignoring case, one per line.
  virtual std::vector<std::wstring> MakeFileNames(const std::vector<std::wstring>& list) const;
  virtual bool MakeSubject();
  virtual bool MakeNoteText();

  const std::vector<std::wstring>& GetPathNames() const { return pathNames_; }
  const std::vector<std::wstring>& GetRecipients() const { return recipients_; }

 private:
  std::wstring subject_;
  std::wstring noteText_;
  std::vector<std::wstring> pathNames_;
  std::vector<std::wstring> recipients_;
};
