// Build tool: writes the icon drawing as the PNG that desktops look for.
#include <QImage>

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    const QImage bild(QString::fromLocal8Bit(argv[1]));
    return !bild.isNull() && bild.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
