// What one compile published of each list form, and the file of it that
// goes on to the zone.  The compile fills it in; the SUBMIT lines send
// from it, and the deletion of old files keeps what they send, so both
// take the file to send from FileToSend alone.

#ifndef TESSLINE_COMPILE_PUBLISHED_LISTS_H_
#define TESSLINE_COMPILE_PUBLISHED_LISTS_H_

#include <string>
#include <vector>

#include "compile/list_writer.h"
#include "context/settings.h"

namespace tess {

// One list form as a compile left it.
struct PublishedForm {
  // The list published in this run; "" when it was not published.
  std::string list;
  // Its archive, packed in this run by an archiver that ended with 0; ""
  // when there is none.  Never set without the list: an archive of a list
  // that stayed back would hold an earlier list.
  std::string archive;

  // What goes on to the zone: the archive when -A packed it in this run,
  // else the list; "" when the list was not published.
  const std::string& FileToSend() const {
    return archive.empty() ? list : archive;
  }
};

struct PublishedLists {
  PublishedForm form3D;
  PublishedForm form4D;

  PublishedForm& Of(ListForm form) {
    return form == ListForm::k3D ? form3D : form4D;
  }
  const PublishedForm& Of(ListForm form) const {
    return form == ListForm::k3D ? form3D : form4D;
  }
};

// Both list forms in the order a SUBMIT line sends them: the 3D list first.
inline constexpr ListForm kListForms[] = {ListForm::k3D, ListForm::k4D};

// Whether the SUBMIT line names the list form.
bool Names(const Submission& submission, ListForm form);

// The files the SUBMIT lines send: line by line, the file to send of each
// published list form the line names (a file two lines name is there
// twice).
std::vector<std::string> FilesToSubmit(
    const std::vector<Submission>& submissions,
    const PublishedLists& published);

}  // namespace tess

#endif  // TESSLINE_COMPILE_PUBLISHED_LISTS_H_
