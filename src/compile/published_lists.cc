/*
 * Collects the files to send by asking, for each SUBMIT line and list form, whether the line names
 * the form and whether the form has a file.
 */
#include "compile/published_lists.h"

#include <string>
#include <vector>

namespace tess {

bool Names(const Submission& submission, ListForm form) {
  return form == ListForm::k3D ? submission.list3D : submission.list4D;
}

std::vector<std::string> FilesToSubmit(
    const std::vector<Submission>& submissions,
    const PublishedLists& published) {
  std::vector<std::string> files;
  for (const Submission& submission : submissions) {
    for (const ListForm form : kListForms) {
      // Refers to a string inside `published`; push_back makes the copy.
      const std::string& file = published.Of(form).FileToSend();
      if (Names(submission, form) && !file.empty()) files.push_back(file);
    }
  }
  return files;
}

}  // namespace tess
