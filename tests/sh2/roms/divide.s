        .text
start:  sleep
