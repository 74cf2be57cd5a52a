/*
 * Builds the rows of the advanced area and moves their values to and from a
 * ZOA_SAVE_REPORT_OPTIONS owned by the dialog. No pointer to that struct is kept, so edits reach
 * it when GetData is called and not before.
 */
#include "dialogs/shared/ZOA_DupSaveReportOptions.h"

#include "zumgui/widgets/ZOA_CheckBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cstring>

ZOA_DupSaveReportOptions::ZOA_DupSaveReportOptions(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* maxLabel = new QLabel("Maximum Sets:", this);
    maxLabel->setFixedHeight(24);
    m_maxSets = new QSpinBox(this);
    m_maxSets->setFixedHeight(24);
    // The spin box clamps to this range, so a larger value passed to SetData shows as 1000000.
    m_maxSets->setRange(0, 1000000);
    m_maxSets->setValue(10000);
    m_maxSets->setSuffix(" Duplicate Files Sets");
    grid->addWidget(maxLabel, 0, 0);
    grid->addWidget(m_maxSets, 0, 1);
    auto* titleLabel = new QLabel("Report Title", this);
    titleLabel->setFixedSize(100, 24);
    m_title = new QLineEdit("Norvale Duplicate Files Report", this);
    m_title->setFixedHeight(24);
    m_title->setMaxLength(130);
    grid->addWidget(titleLabel, 1, 0);
    grid->addWidget(m_title, 1, 1);
    auto* compressLabel = new QLabel("Compression:", this);
    compressLabel->setFixedHeight(24);
    m_compress = new ZOA_CheckBox(this);
    m_compress->setText("Save Compressed Report File");
    m_compress->setFixedHeight(24);
    grid->addWidget(compressLabel, 2, 0);
    grid->addWidget(m_compress, 2, 1);
}

int ZOA_DupSaveReportOptions::SetData(uint32_t format, uint32_t mode,
                                      const ZOA_SAVE_REPORT_OPTIONS* options) {
    m_maxSets->setValue(int(options->maxSets));
    m_title->setText(QString::fromUtf8(options->title));
    m_compress->setChecked(options->compress != 0);
    // Ends with the format rule, so the check box is enabled or disabled to suit the current
    // format from the start.
    return FormatChanged(format, mode);
}

int ZOA_DupSaveReportOptions::GetData(uint32_t, uint32_t, ZOA_SAVE_REPORT_OPTIONS* options) const {
    options->maxSets = uint32_t(m_maxSets->value());
    // An empty field leaves the earlier title in place.
    if (!m_title->text().isEmpty()) {
        // The field's limit counts characters, this one bytes: 130 two-byte letters are 260 bytes
        // and are cut to 65 letters. memcpy adds no terminator; the zeros from memset end the
        // string.
        const QByteArray title = m_title->text().toUtf8().left(130);
        std::memset(options->title, 0, sizeof options->title);
        std::memcpy(options->title, title.constData(), size_t(title.size()));
    }
    // A disabled box counts as off even when ticked. The tick itself stays, so it applies again
    // once a format allows compression.
    options->compress = m_compress->isEnabled() && m_compress->isChecked() ? 1 : 0;
    return 1;
}

int ZOA_DupSaveReportOptions::FormatChanged(uint32_t format, uint32_t mode) {
    m_compress->setEnabled(CompressionAllowed(format, mode));
    return 1;
}
