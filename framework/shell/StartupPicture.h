#pragma once
// The picture shown while a project loads, with its progress bar.
#include <QElapsedTimer>
#include <QWidget>

#include <string>

class QLabel;
class QProgressBar;

class CStartupPicture : public QWidget {
public:
    // The picture file lives beside the program (splash.png, splash@2x.png).
    explicit CStartupPicture(const std::string& programFolder);

    // Shows it centred on the screen and paints it at once.
    void ShowNow();
    void SetProgress(int position, int count);
    QProgressBar* Bar() const { return m_bar; }

private:
    QLabel* m_picture;
    QProgressBar* m_bar;
    QElapsedTimer m_painted; // when the bar was last painted
};
