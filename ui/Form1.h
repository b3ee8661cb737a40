// VARDOSA's one window: two entry fields, the CALCOLA button and the result.
#pragma once

#include <QWidget>

class Form1 : public QWidget
{
public:
    explicit Form1(QWidget *parent = nullptr);
};
