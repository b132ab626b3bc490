// A number box that holds every value it is given: a design file's tolerance of 5.555 % or
// 0.001 % stays what the file says, where a QDoubleSpinBox of two decimals would round it.
#pragma once

#include <QDoubleSpinBox>

namespace marrowick {

class ExactSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    /// Shows at least `fewestDecimals` decimals, and as many more as the value needs to read
    /// back as the very same double.
    explicit ExactSpinBox(int fewestDecimals, QWidget* parent = nullptr);

    QString textFromValue(double value) const override;

private:
    int m_fewestDecimals;
};

} // namespace marrowick
