#pragma once
// The Open and Save dialogs of a FileRequest. The request's name check runs when the user
// confirms a file name; a rejected name keeps the dialog open.
#include "platform/Ui.h"

#include <QFileDialog>

namespace lfb {

class RequestFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit RequestFileDialog(const FileRequest& request);
    // The confirmed path (native bytes), valid after the dialog was accepted.
    std::string ChosenPath() const;
    // Which of the request's types the chosen filter is (0: the first).
    int ChosenType() const;

    // The filter Qt shows: the description, with the pattern added when it does not name it.
    static QString NameFilter(const FileRequest& request);

public slots:
    void accept() override;

private:
    FileRequest request_;
};

} // namespace lfb
