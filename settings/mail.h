// Handing files to the user's mail program: attachment paths and
// recipients, a subject and note text made from the attachments' names, a
// notice when the attachments are large, and the desktop's compose window
// through xdg-email. Where xdg-email is missing or fails, the attachments
// are copied into a dated folder under "Send.tmp" of the suite's temporary
// folder and that folder is opened, so the user can attach them by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Hands a message to the desktop's compose window through xdg-email, with
// an argument vector; attachments that are no readable files are left out.
// Nothing when xdg-email is missing, -1 when it could not run, else its exit
// status (0: handed over).
std::optional<int> ComposeMail(const std::wstring& subject, const std::wstring& noteText,
                               const std::vector<std::wstring>& attachments,
                               const std::vector<std::wstring>& recipients);

class SendMail {
 public:
  SendMail();
  virtual ~SendMail() = default;

  // Always 1: where no mail program takes the message, the folder of copies
  // stands in.
  virtual int IsSupport() const;
  // The usable paths of the list (existing files, no folders), each once.
  virtual int SetPathName(const std::vector<std::wstring>& pathNames);
  // Taken without any test; only the file names are made anew.
  virtual int SetPathName(const std::wstring& pathName);
  virtual int AddPathName(const std::vector<std::wstring>& pathNames);
  virtual int AddPathName(const std::wstring& pathName);
  virtual int Send() const;
  virtual int Send(const std::vector<std::wstring>& pathNames);
  virtual int Send(const std::wstring& pathName);
  virtual int SetSubject(const std::wstring& subject);
  virtual int SetNoteText(const std::wstring& noteText);
  virtual std::wstring GetSubject() const { return subject; }
  virtual std::wstring GetNoteText() const { return noteText; }
  virtual int Clear();
  virtual int ClearPathName();
  virtual int ClearRecipient();
  // Shows a notice when the usable attachments add up to at least the
  // "SendMail" / "AlertMessageSize" setting in millions of bytes; always 1.
  virtual int CheckSizeAlert() const;
  virtual int SetRecipient(const std::wstring& recipient);
  virtual int AddRecipient(const std::wstring& recipient);
  // The folder of copies, opened on the desktop; 0 without paths.
  virtual int Copy() const;
  // Copies the attachments into a new dated folder and returns it (ending
  // in "/"); the copies and their folders go at the program's end.
  virtual std::wstring CopyFile() const;
  virtual int MakeFileNames();
  virtual int MakeSubject();
  virtual int MakeNoteText();

  // "SendMail" / "AlertMessageSize" (default 2; negative: no notice) and
  // "AddressAddSMTP" (default 1) of the suite-wide settings.
  static std::int32_t GetSizeAlert();
  static int SetSizeAlert(std::int32_t size);
  static int IsAddressAddSMTP();
  static int SetAddressAddSMTP(int status);

  const std::vector<std::wstring>& GetPathNames() const { return pathNames; }
  const std::vector<std::wstring>& GetFileNames() const { return fileNames; }
  const std::vector<std::wstring>& GetBaseNames() const { return baseNames; }
  const std::vector<std::wstring>& GetRecipients() const { return recipients; }

 private:
  std::wstring subject;
  std::wstring noteText;
  std::vector<std::wstring> pathNames;
  std::vector<std::wstring> fileNames;
  std::vector<std::wstring> baseNames;
  std::vector<std::wstring> recipients;
};
